#include "disk_opening.h"

#include "disk_numbering.h"

#include <cstdio>
#include <cstdlib>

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

bool OpenDisk(BYTE drive)
{
    g_diskHandle = g_sectorDevice->Open(drive, GENERIC_READ | GENERIC_WRITE);
    if (g_diskHandle == nullptr) {
        const DWORD error = GetLastError();
        std::fprintf(stderr, "Can't open Real disk.\n%s\n", DescribeOpenFailure(error));
        return false;
    }
    if (g_mediaNumbering.heads != 0)
        g_sectorDevice->SetMediaGeometry(g_diskHandle, drive, g_mediaNumbering.heads, g_mediaNumbering.sectorsPerTrack);
    return true;
}

void SetDiskGeometry(BYTE drive, DWORD heads, DWORD sectorsPerTrack)
{
    g_mediaNumbering = {};
    if (heads < 2 || sectorsPerTrack < kTrackSectors)
        g_sectorDevice->SetMediaGeometry(g_diskHandle, drive, heads, sectorsPerTrack);
}

BYTE* OpenDiskForCommand(BYTE drive)
{
    g_mediaNumbering = {};
    if (!OpenDisk(drive))
        return nullptr;
    auto* buffer = static_cast<BYTE*>(std::calloc(1, kSectorBufferSize));
    if (buffer == nullptr) {
        std::fprintf(stderr, "No enough memory.\n");
        g_sectorDevice->Close(g_diskHandle);
    }
    return buffer;
}

BYTE* NameAndOpenDisk(const char* driveParameter, BYTE& drive)
{
    return NameDrive(driveParameter, drive) ? OpenDiskForCommand(drive) : nullptr;
}

bool CloseWrittenDisk()
{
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
