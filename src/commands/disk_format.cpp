// Command F: formats the disk in a drive for the MSX, a track side at a
// time, and writes on it the empty file system of a new image of the media
// type, so that the disk is ready for an MSX and for R.
#include "commands.h"
#include "../image/disk_lines.h"
#include "../image/file_system.h"
#include "../image/image_files.h"
#include "../image/interruption.h"
#include "../image/progress_line.h"
#include "../sector/disk_opening.h"
#include "../sector/read_back.h"

#include <cstdlib>
#include <cstring>

namespace {

DiskFormat FormatOf(const MediaType& media)
{
    return {static_cast<DWORD>(media.heads), static_cast<DWORD>(media.sectorsPerTrack), media.mediaDescriptor,
            static_cast<DWORD>(media.sectorsPerFat)};
}

// The sector buffer of F: the boot sector, the first sector of a FAT, a
// zero sector, and room to read a track side back.
struct Sectors {
    BYTE* boot;
    BYTE* firstFat;
    BYTE* zero;
    BYTE* readBack;
};

Sectors SectorsIn(BYTE* buffer)
{
    return {buffer, buffer + kSectorSize, buffer + 2 * kSectorSize, buffer + 3 * kSectorSize};
}

// What sector n of the file system holds.
const BYTE* FileSystemSector(const MediaType& media, const Sectors& sectors, int sector)
{
    if (sector == 0)
        return sectors.boot;
    return IsFirstFatSector(media, sector) ? sectors.firstFat : sectors.zero;
}

// After a line that says what failed: the line of a write-protected disk or
// a missing permission, else the system's reason, if it gave one.
void ReportWhy(DWORD error)
{
    if (ReportWriteRefusal(error))
        return;
    const char* reason = DescribeOpenFailure(error);
    if (*reason != '\0')
        PrintMessage("%s\n", reason);
}

// What the disk holds once formatting ends before the track side that
// begins at first: nothing changed, or a part that must be formatted again.
void ReportFormattedPart(int first)
{
    if (first == 0)
        ReportDiskHolds(0, 1);
    else
        PrintMessage("Only sectors 0 to %d of the disk are formatted; format it again.\n", first - 1);
}

// Formats every track side in order; stops at the first that fails, or at
// a stop asked for.
bool FormatTracks(BYTE drive, const MediaType& media)
{
    const DiskFormat format = FormatOf(media);
    StartProgressLine(DriveNameForUser(drive), TotalSectors(media));
    for (DWORD cylinder = 0; cylinder < kTracks; ++cylinder) {
        for (DWORD head = 0; head < format.heads; ++head) {
            const int first = static_cast<int>((cylinder * format.heads + head) * format.sectorsPerTrack);
            if (StopRequested(first)) {
                ReportFormattedPart(first);
                return false;
            }
            ShowProgressLine(first);
            KeepOpenFailure("");
            if (!g_sectorDevice->FormatTrack(g_diskHandle, drive, cylinder, head, format)) {
                const DWORD error = GetLastError();
                PrintMessage("Can't format Real disk track %d side %d\n", static_cast<int>(cylinder),
                             static_cast<int>(head));
                if (error == ERROR_NOT_SUPPORTED && first == 0)
                    PrintMessage("The drive can't format a disk as %s.\n", media.name);
                ReportWhy(error);
                if (first > 0)
                    ReportFormattedPart(first);
                return false;
            }
        }
    }
    ShowProgressLine(TotalSectors(media));
    EraseProgressLine();
    return true;
}

bool WriteFileSystem(BYTE drive, const MediaType& media, const Sectors& sectors)
{
    for (int sector = 0; sector < FileSystemSectors(media); ++sector) {
        if (StopRequested(sector)) {
            PrintMessage("The disk is formatted but its file system is not written; format it again.\n");
            return false;
        }
        KeepOpenFailure("");
        if (WriteDiskSector(FileSystemSector(media, sectors, sector), drive, sector) != 0) {
            const DWORD error = GetLastError();
            std::fprintf(stderr, "Can't write Real disk sector %d\n", sector);
            ReportWhy(error);
            return false;
        }
    }
    return true;
}

// Reads a track side back: each sector must read, and those of the file
// system must hold what was written.
bool VerifyTrack(BYTE drive, const MediaType& media, const Sectors& sectors, int first)
{
    const DWORD count = static_cast<DWORD>(media.sectorsPerTrack);
    const bool allRead = g_sectorDevice->ReadSectors(g_diskHandle, drive, first, count, sectors.readBack);
    bool allVerified = true;
    for (DWORD i = 0; i < count; ++i) {
        const int sector = first + static_cast<int>(i);
        BYTE* readBack = sectors.readBack + i * kSectorSize;
        if (!allRead && !g_sectorDevice->ReadSector(g_diskHandle, drive, sector, readBack)) {
            PrintMessage("Can't read Real disk sector %d\n", sector);
            allVerified = false;
        } else if (sector < FileSystemSectors(media)
                   && std::memcmp(readBack, FileSystemSector(media, sectors, sector), kSectorSize) != 0) {
            PrintMessage("Can't verify Real disk sector %d\n", sector);
            allVerified = false;
        }
    }
    return allVerified;
}

bool VerifyFormattedDisk(BYTE drive, const MediaType& media, const Sectors& sectors)
{
    if (!ReopenDisk(drive))
        return false;
    std::fprintf(stderr, "Verifying Real disk...\n");
    const int total = TotalSectors(media);
    bool allVerified = true;
    StartProgressLine(DriveNameForUser(drive), total);
    for (int first = 0; first < total; first += media.sectorsPerTrack) {
        if (StopRequested(first)) {
            PrintMessage("The disk is formatted with its file system; the read back stopped at sector %d.\n", first);
            return false;
        }
        ShowProgressLine(first);
        allVerified = VerifyTrack(drive, media, sectors, first) && allVerified;
    }
    ShowProgressLine(total);
    EraseProgressLine();
    return allVerified;
}

// The boot sector of the new disk, from the first 512 bytes of the file.
bool ReadBootSector(const char* fileName, BYTE* buffer)
{
    std::FILE* file = OpenNamedFile(fileName, "rb");
    if (!InputOpened(file, fileName))
        return false;
    const bool read = ReadBootSectorFrom(file, fileName, buffer);
    std::fclose(file);
    return read;
}

// A boot sector that describes another type would leave a disk that FAT
// tools refuse: F formats nothing with it. One of no known type (a game's
// own) is written, with a line when its media byte is another type's.
bool BootSectorFitsFormat(const BYTE* bootSector, int mediaType)
{
    ReportMediaMismatch(bootSector[kBootSectorMediaByte], mediaType, "disk");
    const int described = MediaTypeOfBootSector(bootSector);
    if (described < 0 || described == mediaType)
        return true;
    std::fprintf(stderr, "Name a boot sector of that type with /B (%s).\n", MediaTypeOf(mediaType).bootSectorFile);
    return false;
}

}  // namespace

bool FormatDisk(const char* driveParameter, const char* bootSectorFile, int mediaType, bool verify)
{
    BYTE drive;
    BYTE* buffer = NameAndOpenDisk(driveParameter, drive);
    if (buffer == nullptr)
        return false;
    const Sectors sectors = SectorsIn(buffer);
    if (!ReadBootSector(bootSectorFile, sectors.boot)) {
        FreeBufferAndCloseDisk(buffer);
        return false;
    }
    const MediaType& media = MediaTypeOf(mediaType);
    if (!BootSectorFitsFormat(sectors.boot, mediaType)) {
        FreeBufferAndCloseDisk(buffer);
        return false;
    }
    MakeFirstFatSector(media, sectors.firstFat);
    // The drive learns the format before the first track side; the disk is
    // numbered as one of that type once it has it.
    SetDiskGeometry(drive, media.heads, media.sectorsPerTrack);
    std::fprintf(stderr, "Formatting Real disk as %s...\n", media.name);
    bool succeeded = FormatTracks(drive, media);
    if (succeeded) {
        SetDiskGeometry(drive, media.heads, media.sectorsPerTrack);
        succeeded = WriteFileSystem(drive, media, sectors) && (!verify || VerifyFormattedDisk(drive, media, sectors));
    }
    const bool flushed = CloseWrittenDisk();
    std::free(buffer);
    return succeeded && flushed;
}
