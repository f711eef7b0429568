/*
 * Turns a command's drive parameter into a drive index, opens that drive through g_sectorDevice
 * into g_diskHandle, and allocates the sector buffer. OpenDisk falls back to read-only where the
 * drive refuses writing and the command only reads. It then reapplies any media geometry stored in
 * g_mediaNumbering. The commands call NameDrive before OpenDiskForCommand. FreeBufferAndCloseDisk
 * or CloseWrittenDisk releases the handle afterwards.
 */
#include "disk_opening.h"

#include "disk_numbering.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsLetterForm(const char* parameter)
{
    if (!IsAsciiLetter(parameter[0]))
        return false;
    const char* rest = parameter + 1;
    if (*rest == ':')
        ++rest;
    // A separator is taken only after a colon: "a:/" ends at the terminator, but for "A/" rest
    // stays on '/' and the check fails.
    if (rest > parameter + 1 && (*rest == '\\' || *rest == '/'))
        ++rest;
    return *rest == '\0';
}

BYTE DriveIndexFromParameter(const char* driveParameter)
{
    if (IsLetterForm(driveParameter))
        return static_cast<BYTE>((driveParameter[0] & ~0x20) - 'A');
    if (IsDrivePath(driveParameter))
        return BindDrivePath(driveParameter);
    return kNotADrive;
}

bool NameDrive(const char* driveParameter, BYTE& drive)
{
    drive = DriveIndexFromParameter(driveParameter);
    if (drive != kNotADrive)
        return true;
    std::fprintf(stderr, "%s is not a drive; name one by %s\n",
                 driveParameter[0] == '\0' ? "An empty word" : driveParameter, kDriveForms);
    return false;
}

namespace {

// A drive that refuses to open for writing: a read-only medium or image, or
// a user without write permission.
bool RefusesWriting(DWORD error) { return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT; }

}  // namespace

bool OpenDisk(BYTE drive, bool readingWillDo)
{
    g_diskHandle = g_sectorDevice->Open(drive, GENERIC_READ | GENERIC_WRITE);
    if (g_diskHandle == nullptr) {
        const DWORD error = GetLastError();
        // The reason comes from the first open's error, taken before the read-only attempt runs.
        const std::string reason = DescribeOpenFailure(error);
        // A drive that opens for reading alone is read that way; a command
        // that writes it is told so.
        HANDLE readOnly = RefusesWriting(error) ? g_sectorDevice->Open(drive, GENERIC_READ) : nullptr;
        // The read-only handle is kept only for a command that reads. Otherwise it is closed again
        // and the user is told why.
        if (readOnly != nullptr && readingWillDo) {
            g_diskHandle = readOnly;
        } else {
            std::fprintf(stderr, "Can't open Real disk.\n%s\n", reason.c_str());
            if (readOnly != nullptr) {
                g_sectorDevice->Close(readOnly);
                std::fprintf(stderr, "%s may only be read, and this command writes it.\n",
                             DriveNameForUser(drive).c_str());
            }
            return false;
        }
    }
    // A geometry set earlier for this command is applied to each new handle, so a reopened disk is
    // numbered the same way.
    if (g_mediaNumbering.heads != 0)
        g_sectorDevice->SetMediaGeometry(g_diskHandle, drive, g_mediaNumbering.heads, g_mediaNumbering.sectorsPerTrack);
    return true;
}

void SetDiskGeometry(BYTE drive, DWORD heads, DWORD sectorsPerTrack)
{
    // Example: 1 head of 9 or 2 heads of 8 go to the device, which stores them again. 2 heads of 9
    // or 18 leave the numbering cleared, as the disk's own.
    g_mediaNumbering = {};
    if (heads < 2 || sectorsPerTrack < kTrackSectors)
        g_sectorDevice->SetMediaGeometry(g_diskHandle, drive, heads, sectorsPerTrack);
}

BYTE* OpenDiskForCommand(BYTE drive, bool readingWillDo)
{
    // Clears the geometry first, so OpenDisk does not apply one left by an earlier command.
    g_mediaNumbering = {};
    if (!OpenDisk(drive, readingWillDo))
        return nullptr;
    auto* buffer = static_cast<BYTE*>(std::calloc(1, kSectorBufferSize));
    if (buffer == nullptr) {
        std::fprintf(stderr, "No enough memory.\n");
        // The disk opened above is closed here, so a caller that gets null has nothing to release.
        g_sectorDevice->Close(g_diskHandle);
    }
    return buffer;
}

BYTE* NameAndOpenDisk(const char* driveParameter, BYTE& drive)
{
    return NameDrive(driveParameter, drive) ? OpenDiskForCommand(drive, false) : nullptr;
}

bool CloseWrittenDisk()
{
    // Close returns FALSE when what the system held could not be written out.
    if (g_sectorDevice->Close(g_diskHandle))
        return true;
    std::fprintf(stderr, "Can't flush Real disk.\n");
    return false;
}

void FreeBufferAndCloseDisk(BYTE* buffer)
{
    std::free(buffer);
    g_sectorDevice->Close(g_diskHandle);
}
