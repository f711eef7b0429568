/*
 * Helpers that the commands share for opening, reading and identifying the files they move to or
 * from a disk. Image streams share one static buffer through UseImageFileBuffer. The boot sector
 * reads print their own failure lines. File identity is the volume serial number plus the file
 * index, which IsSameFile, NameTheSameFile and the disk check compare. OpenDiskForOutputFile
 * chains its checks in a fixed order, and after the disk is open it frees the disk's buffer and
 * closes it on each refusal.
 */
#include "image_files.h"

#include "image_contents.h"
#include "interruption.h"
#include "output_file.h"
#include "progress_line.h"
#include "../sector/disk_opening.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// A command has one virtual disk file open at a time.
char g_imageStreamBuffer[128 * kSectorSize];

}  // namespace

std::FILE* OpenImageFile(const char* name, const char* mode)
{
    std::FILE* file = OpenNamedFile(name, mode);
    if (file != nullptr)
        UseImageFileBuffer(file);
    return file;
}

// Full buffering over 128 * 512 = 65,536 bytes, set before the stream's first read or write.
void UseImageFileBuffer(std::FILE* file) { std::setvbuf(file, g_imageStreamBuffer, _IOFBF, sizeof g_imageStreamBuffer); }

void PrintReadFailure(const char* name, std::FILE* file)
{
    // An error flag means the system failed; otherwise the read met end of file, so the file is
    // too short.
    if (std::ferror(file)) {
        PrintFileFailure(name);
        return;
    }
    PrintMessage("%s: %ld bytes, shorter than one %lu-byte sector\n", name, ImageFileSize(file),
                 static_cast<unsigned long>(kSectorSize));
}

bool RefuseDiskAsSource(const char* command, const char* what, const char* source, const char* driveParameter)
{
    // The message repeats the command with the drive parameter first and the source after it.
    if (!IsLetterForm(source) && KindOfOutput(source) != OutputKind::Disk)
        return false;
    std::fprintf(stderr, "%s is a disk; %s %s: veldisk %s %s %s\n", source, command, what, command, driveParameter,
                 source);
    return true;
}

bool InputOpened(std::FILE* file, const char* name)
{
    if (file != nullptr)
        return true;
    std::fprintf(stderr, "Can't open input Virtual disk file\n");
    PrintFileFailure(name);
    return false;
}

std::FILE* OpenImageForDisk(const char* name, BYTE* buffer)
{
    std::FILE* file = OpenImageFile(name, "rb");
    if (!InputOpened(file, name))
        FreeBufferAndCloseDisk(buffer);
    return file;
}

bool ReadBootSectorFrom(std::FILE* file, const char* name, BYTE* buffer)
{
    if (std::fread(buffer, kSectorSize, 1, file) == 1)
        return true;
    std::fprintf(stderr, "Can't read Virtual disk file.\n");
    PrintReadFailure(name, file);
    return false;
}

bool ReadBootSectorOfDisk(BYTE drive, BYTE* buffer)
{
    if (StopRequested(0))
        return false;
    if (ReadDiskSector(buffer, drive, 0) == 0)
        return true;
    std::fprintf(stderr, "Can't read Real disk.\n");
    return false;
}

long ImageFileSize(std::FILE* file)
{
    // A stream that cannot seek to its end gives -1; rewind then puts the stream at its start
    // either way and clears its error flag.
    const long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    std::rewind(file);
    return size;
}

namespace {

// What tells one file from every other: its volume and its index there.
bool IdentifyFile(const char* name, BY_HANDLE_FILE_INFORMATION& information)
{
    // Access 0 asks only for metadata, and sharing read and write lets a file held open elsewhere
    // still be identified.
    HANDLE file = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const BOOL identified = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    return identified != FALSE;
}

bool IsSameIdentity(const BY_HANDLE_FILE_INFORMATION& one, const BY_HANDLE_FILE_INFORMATION& other)
{
    return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh
        && one.nFileIndexLow == other.nFileIndexLow;
}

}  // namespace

DWORD LinksOf(const char* name)
{
    BY_HANDLE_FILE_INFORMATION information;
    return IdentifyFile(name, information) ? information.nNumberOfLinks : 0;
}

bool IsSameFile(const char* first, const char* second)
{
    BY_HANDLE_FILE_INFORMATION one;
    BY_HANDLE_FILE_INFORMATION other;
    return IdentifyFile(first, one) && IdentifyFile(second, other) && IsSameIdentity(one, other);
}

namespace {

// Names compare as the system compares them: in either case on Windows.
bool SameName(const std::string& one, const std::string& other)
{
    if (kPathsBeginWithSlash)
        return one == other;
    // The lengths are compared first because std::equal reads as many characters of the second
    // string as the first has; the unsigned char cast keeps toupper defined for bytes above 127.
    return one.size() == other.size()
        && std::equal(one.begin(), one.end(), other.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
           });
}

}  // namespace

bool NameTheSameFile(const char* first, const char* second)
{
    if (IsSameFile(first, second))
        return true;
    std::string one;
    std::string other;
    if (!ReplacedFileName(first, one) || !ReplacedFileName(second, other))
        return false;
    const size_t oneEnd = one.find_last_of(kFolderSeparators);
    const size_t otherEnd = other.find_last_of(kFolderSeparators);
    const std::string oneFolder = oneEnd == std::string::npos ? "." : one.substr(0, oneEnd + 1);
    const std::string otherFolder = otherEnd == std::string::npos ? "." : other.substr(0, otherEnd + 1);
    // With no separator the folder is "." and npos + 1 wraps to 0, so the whole name is the leaf;
    // "a\GAME.DSK" and "A\game.dsk" match on Windows by name alone.
    return SameName(one.substr(oneEnd + 1), other.substr(otherEnd + 1))
        && (SameName(oneFolder, otherFolder) || IsSameFile(oneFolder.c_str(), otherFolder.c_str()));
}

namespace {

// Whether the output is the open disk itself, its image file or device
// under any name; if so, says so.
bool IsOutputTheDisk(const OutputFile& file)
{
    BY_HANDLE_FILE_INFORMATION disk;
    BY_HANDLE_FILE_INFORMATION output;
    if (!GetFileInformationByHandle(g_diskHandle, &disk) || !IdentifyFile(file.Name(), output)
        || !IsSameIdentity(disk, output))
        return false;
    std::string what = file.What();
    what[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(what[0])));
    std::fprintf(stderr, "%s and Real disk are the same file.\n", what.c_str());
    return true;
}

}  // namespace

// A disk that is no file, as the device of the 95 family, has no identity
// and so is never the output.
BYTE* OpenDiskForOutputFile(const char* driveParameter, OutputFile& file, BYTE& drive, char command, OutputFile* map)
{
    // Names are checked and outputs opened, their temporary files made, before the disk is opened,
    // so a bad name never touches the disk; on these failures no buffer exists yet.
    if (!NameDrive(driveParameter, drive) || RefuseDiskOutput(file.Name())
        || (map != nullptr && RefuseDiskOutput(map->Name(), "Map file")) || !file.Open()
        || (map != nullptr && !map->Open()))
        return nullptr;
    BYTE* buffer = OpenDiskForCommand(drive, true);
    if (buffer == nullptr)
        return nullptr;
    // This needs the open disk's handle, so it runs only after OpenDiskForCommand; a refused
    // output's temporary file is removed by its OutputFile destructor.
    if (IsOutputTheDisk(file) || (map != nullptr && IsOutputTheDisk(*map))) {
        FreeBufferAndCloseDisk(buffer);
        return nullptr;
    }
    // V, the default, replaces any file; the existing file is still whole here, since the output
    // takes its place only at Commit.
    if (command != 'V' && RefuseReplacingFiles(file.Name(), command)) {
        FreeBufferAndCloseDisk(buffer);
        return nullptr;
    }
    return buffer;
}
