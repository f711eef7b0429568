#include "output_file.h"

#include "file_replacement.h"
#include "image_files.h"
#include "interruption.h"
#include "progress_line.h"
#include "../platform/windows_api.h"

bool RefuseDiskOutput(const char* name)
{
    if (KindOfOutput(name) != OutputKind::Disk)
        return false;
    std::fprintf(stderr, "Virtual disk file is a disk; write disks with R or B.\n");
    return true;
}

OutputFile::OutputFile(const char* name, const char* what) : what_(what), shown_(name) {}

OutputFile::~OutputFile()
{
    Close();
    if (!temporary_.empty())
        DeleteFileA(temporary_.c_str());
    ForgetTemporary();
}

void OutputFile::ForgetTemporary()
{
    RemoveOnSecondStop(nullptr);
    temporary_.clear();
}

void OutputFile::ReportOpenFailure(const std::string& name)
{
    std::fprintf(stderr, "Can't open output %s\n", what_.c_str());
    PrintFileFailure(name.c_str());
}

// A folder, or a file that may not be written, is not replaced: opening it
// to write fails with the reason. A file of several names is rewritten in
// place, as the shell's ">" rewrites it, so that every name sees the new
// image; so is one whose folder may not be written, the image gathered in
// the user's temporary folder meanwhile.
bool OutputFile::OpenFile()
{
    if (!ReplacedFileName(shown_.c_str(), replaced_)) {
        ReportOpenFailure(shown_);
        return false;
    }
    const DWORD attributes = GetFileAttributesA(replaced_.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        stream_ = std::fopen(replaced_.c_str(), "wb");
        isStream_ = stream_ != nullptr;
        if (!isStream_)
            ReportOpenFailure(shown_);
        return isStream_;
    }
    if (!NameFitsFolder(replaced_)) {
        ReportOpenFailure(shown_);
        return false;
    }
    std::string folder = FolderOfName(replaced_);
    inPlace_ = exists && LinksOf(replaced_.c_str()) > 1;
    stream_ = CreateTemporaryFile(folder, temporary_);
    if (stream_ == nullptr && exists && GetLastError() == ERROR_ACCESS_DENIED) {
        folder = TemporaryFolder();
        stream_ = CreateTemporaryFile(folder, temporary_);
        inPlace_ = true;
    }
    if (stream_ == nullptr) {
        ReportOpenFailure(folder);
        return false;
    }
    RemoveOnSecondStop(temporary_.c_str());
    return true;
}

bool OutputFile::Open()
{
    const std::string held = WhyOutputIsHeld(shown_.c_str());
    if (!held.empty()) {
        std::fprintf(stderr, "Can't open output %s\n%s\n", what_.c_str(), held.c_str());
        return false;
    }
    isStream_ = KindOfOutput(shown_.c_str()) == OutputKind::Stream;
    if (!isStream_) {
        if (!OpenFile())
            return false;
    } else if ((stream_ = OpenOutputStream(shown_.c_str())) == nullptr) {
        if (!StopRequested(0))
            ReportOpenFailure(shown_);
        return false;
    }
    UseImageFileBuffer(stream_);
    return true;
}

void OutputFile::ReportWriteFailure()
{
    if (failed_)
        return;
    PrintMessage("Can't write %s.\n", what_.c_str());
    PrintFileFailure(shown_.c_str());
    failed_ = true;
}

bool OutputFile::WriteSector(const BYTE* sector) { return Write(sector, kSectorSize); }

bool OutputFile::Write(const void* bytes, size_t size)
{
    if (!failed_ && size > 0 && std::fwrite(bytes, size, 1, stream_) != 1)
        ReportWriteFailure();
    return !failed_;
}

void OutputFile::Close()
{
    if (stream_ != nullptr)
        std::fclose(stream_);
    stream_ = nullptr;
}

// Bytes still held by the stream reach the file only as it is closed; a
// file's reach the disk before it takes its place.
bool OutputFile::CloseWritten()
{
    const bool closed = isStream_ ? std::fclose(stream_) == 0 : CloseOnDisk(stream_);
    stream_ = nullptr;
    if (!closed)
        ReportWriteFailure();
    return !failed_;
}

// The new image is whole in its temporary file, on the disk, before the
// first byte of a file rewritten in place changes.
bool OutputFile::Commit()
{
    if (!CloseWritten() || isStream_)
        return !failed_;
    RemoveOnSecondStop(nullptr);
    const bool placed = inPlace_ ? CopyIntoFile(temporary_, replaced_, shown_.c_str())
                                 : PutInPlace(temporary_, replaced_, shown_.c_str());
    RemoveOnSecondStop(temporary_.empty() ? nullptr : temporary_.c_str());
    return placed;
}

bool OutputFile::ReplacesAFile() const
{
    return !isStream_ && !temporary_.empty() && GetFileAttributesA(replaced_.c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// Moves the file to a name that no file has, the name on the disk too where
// the system can tell (the 95 family has no MoveFileExA).
bool MoveToFreeName(const std::string& from, const std::string& to)
{
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        return true;
    return GetLastError() == ERROR_CALL_NOT_IMPLEMENTED && MoveFileA(from.c_str(), to.c_str());
}

}  // namespace

// The new file goes beside the file that the name reaches, links followed,
// in its folder. A rename that replaces nothing takes a free name, or fails
// where another file took it first: then the next number is tried. Where
// the file cannot be kept so, or its new name not written out, it stays
// where it is, named.
bool OutputFile::CommitBeside(std::string& keptAs)
{
    if (!CloseWritten())
        return false;
    const size_t dot = replaced_.find_last_of('.');
    const size_t folderEnd = replaced_.find_last_of(kFolderSeparators);
    const bool hasExtension = dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd);
    const std::string stem = hasExtension ? replaced_.substr(0, dot) : replaced_;
    const std::string extension = hasExtension ? replaced_.substr(dot) : "";
    RemoveOnSecondStop(nullptr);
    std::string reason;
    for (int number = 2; number < 1000; ++number) {
        keptAs = stem + "-" + std::to_string(number) + extension;
        if (MoveToFreeName(temporary_, keptAs)) {
            temporary_.clear();
            return true;
        }
        reason = DescribeFileFailure();
        if (GetFileAttributesA(temporary_.c_str()) == INVALID_FILE_ATTRIBUTES) {
            temporary_ = keptAs;
            break;
        }
        if (GetFileAttributesA(keptAs.c_str()) == INVALID_FILE_ATTRIBUTES)
            break;
    }
    std::fprintf(stderr, "Can't keep the new %s beside %s.\n%s: %s\nThe new image is in %s.\n", what_.c_str(),
                 shown_.c_str(), keptAs.c_str(), reason.c_str(), temporary_.c_str());
    temporary_.clear();
    return false;
}
