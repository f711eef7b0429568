// Commands V and R: a disk of each MSX media type, a track side at a time,
// to and from a virtual disk file, and R's reading back of what it wrote.
#include "commands.h"
#include "disk_lines.h"
#include "image_files.h"
#include "interruption.h"
#include "media_type.h"
#include "output_file.h"
#include "progress_line.h"
#include "../sector/disk_opening.h"
#include "../sector/read_back.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long kWholeDiskBytes = kWholeDiskSectors * static_cast<long>(kSectorSize);

// The sectors that V and R move of a disk of the media type, a track side
// at a time, and how many make a track side.
struct Layout {
    int sectors;
    int trackSectors;
};

Layout LayoutOf(int mediaType)
{
    const MediaType& media = MediaTypeOf(mediaType);
    return {TotalSectors(media), media.sectorsPerTrack};
}

// The sectors of the track side that begins at first.
DWORD SectorsOfTrack(const Layout& layout, int first)
{
    return static_cast<DWORD>(std::min(layout.trackSectors, layout.sectors - first));
}

// Numbers the disk as the media type, and says which type it is unless it
// is a whole 720 KB disk.
Layout UseMediaType(BYTE drive, int mediaType, const char* what)
{
    const MediaType& media = MediaTypeOf(mediaType);
    const Layout layout = LayoutOf(mediaType);
    SetDiskGeometry(drive, media.heads, media.sectorsPerTrack);
    if (mediaType != 0)
        std::fprintf(stderr, "The %s is %s: %d sectors.\n", what, media.name, layout.sectors);
    return layout;
}

// Reads a track side into the buffer with one call to the device. When that
// call fails, each of its sectors is read alone, so that every sector that
// cannot be read is reported and stored as zeros, and every other is kept,
// as if the disk were read sector by sector. Returns whether all were read.
bool ReadTrack(BYTE drive, int first, DWORD count, BYTE* buffer)
{
    // What the device reports as read without filling it stays zeros.
    std::memset(buffer, 0, count * kSectorSize);
    if (g_sectorDevice->ReadSectors(g_diskHandle, drive, first, count, buffer))
        return true;
    bool allRead = true;
    for (DWORD i = 0; i < count; ++i) {
        BYTE* sector = buffer + i * kSectorSize;
        ShowProgressLine(first + static_cast<int>(i));
        std::memset(sector, 0, kSectorSize);
        if (!g_sectorDevice->ReadSector(g_diskHandle, drive, first + i, sector)) {
            PrintMessage("Can't read Real disk sector %d\n", first + static_cast<int>(i));
            std::memset(sector, 0, kSectorSize);
            allRead = false;
        }
    }
    return allRead;
}

// Writes a track side from the buffer with one call to the device; when that
// fails, each of its sectors alone, reporting each that cannot be written.
// Stops at a sector that tells that no sector can be written (a
// write-protected disk), with its line, and then sets refused.
bool WriteTrack(BYTE drive, int first, DWORD count, const BYTE* buffer, bool& refused)
{
    if (g_sectorDevice->WriteSectors(g_diskHandle, drive, first, count, buffer))
        return true;
    bool allWritten = true;
    for (DWORD i = 0; i < count && !refused; ++i) {
        ShowProgressLine(first + static_cast<int>(i));
        if (!g_sectorDevice->WriteSector(g_diskHandle, drive, first + i, buffer + i * kSectorSize)) {
            const DWORD error = GetLastError();
            PrintMessage("Can't write Real disk sector %d\n", first + static_cast<int>(i));
            allWritten = false;
            refused = ReportWriteRefusal(error);
        }
    }
    return allWritten;
}

// Reads a track side back and compares it with the sectors expected, of
// which the file gave available; when they differ, each sector alone, so
// that each that does not read back is reported.
bool VerifyTrack(BYTE drive, int first, DWORD count, DWORD available, const BYTE* expected, BYTE* readBack)
{
    if (available == count && SectorsReadBack(drive, first, count, expected, readBack))
        return true;
    bool allVerified = true;
    for (DWORD i = 0; i < count; ++i) {
        ShowProgressLine(first + static_cast<int>(i));
        if (i >= available || !SectorReadsBack(drive, first + i, expected + i * kSectorSize, readBack)) {
            PrintMessage("Can't verify Real disk sector %d\n", first + static_cast<int>(i));
            allVerified = false;
        }
    }
    return allVerified;
}

// Reads every sector back from the medium and compares it with the file's,
// from the start of the file. Leaves the disk open, or its handle null when
// it did not open again.
bool VerifyDiskAgainstFile(BYTE drive, const Layout& layout, std::FILE* file, BYTE* buffer)
{
    if (!ReopenDisk(drive))
        return false;
    std::fprintf(stderr, "Verifying Real disk against virtual disk file...\n");
    std::rewind(file);
    BYTE* const expected = buffer;
    BYTE* const readBack = buffer + kTrackSectors * kSectorSize;
    bool allVerified = true;
    StartProgressLine(DriveNameForUser(drive), layout.sectors);
    for (int first = 0; first < layout.sectors; first += layout.trackSectors) {
        if (StopRequested(first)) {
            ReportDiskHolds(layout.sectors, layout.sectors);
            return false;
        }
        ShowProgressLine(first);
        const DWORD count = SectorsOfTrack(layout, first);
        const DWORD available = static_cast<DWORD>(std::fread(expected, kSectorSize, count, file));
        allVerified = VerifyTrack(drive, first, count, available, expected, readBack) && allVerified;
    }
    ShowProgressLine(layout.sectors);
    EraseProgressLine();
    return allVerified;
}

// The media type of the image, which its size names; an image of another
// size longer than a whole 720 KB disk gives its first 1440 sectors. A short
// one would leave the disk half overwritten: R refuses it before the first
// write, and returns -1.
int MediaTypeOfImage(std::FILE* file)
{
    const long size = ImageFileSize(file);
    const int mediaType = MediaTypeOfImageSize(size);
    if (mediaType >= 0)
        return mediaType;
    if (size > kWholeDiskBytes)
        return 0;
    if (size < 0)
        std::fprintf(stderr, "Can't tell the size of Virtual disk file; a whole disk is %ld bytes.\n",
                     kWholeDiskBytes);
    else
        std::fprintf(stderr, "Virtual disk file is %ld bytes; a whole disk is %ld.\n", size, kWholeDiskBytes);
    return -1;
}

// The media type of the disk in the drive, which its boot sector describes;
// a whole 720 KB disk for any other boot sector, or one that cannot be read.
int MediaTypeOfDisk(BYTE drive, BYTE* buffer)
{
    std::memset(buffer, 0, kSectorSize);
    const int mediaType = ReadDiskSector(buffer, drive, 0) == 0 ? MediaTypeOfBootSector(buffer) : -1;
    return mediaType >= 0 ? mediaType : 0;
}

}  // namespace

bool CopyDiskToImage(const char* driveParameter, const char* fileName, int mediaType)
{
    BYTE drive;
    OutputFile file(fileName);
    BYTE* buffer = OpenDiskForOutputFile(driveParameter, file, drive);
    if (buffer == nullptr)
        return false;
    const Layout layout = UseMediaType(drive, mediaType >= 0 ? mediaType : MediaTypeOfDisk(drive, buffer), "disk");
    std::fprintf(stderr, "Copying Virturl disk file from real disk...\n");
    bool allRead = true;
    bool complete = true;
    StartProgressLine(DriveNameForUser(drive), layout.sectors);
    // A file that takes no more sectors (a full disk) ends the copy: the
    // rest of the disk would be read for nothing.
    for (int first = 0; first < layout.sectors && complete; first += layout.trackSectors) {
        if (StopRequested(first)) {
            complete = false;
            break;
        }
        ShowProgressLine(first);
        const DWORD count = SectorsOfTrack(layout, first);
        allRead = ReadTrack(drive, first, count, buffer) && allRead;
        for (DWORD i = 0; i < count && complete; ++i)
            complete = file.WriteSector(buffer + i * kSectorSize);
    }
    if (complete)
        ShowProgressLine(layout.sectors);
    EraseProgressLine();
    g_sectorDevice->Close(g_diskHandle);
    // An image that is not complete stays a temporary file, which goes.
    complete = complete && file.Commit();
    std::free(buffer);
    return allRead && complete;
}

bool CopyImageToDisk(const char* fileName, const char* driveParameter, bool verify)
{
    BYTE drive;
    BYTE* buffer = NameAndOpenDisk(driveParameter, drive);
    if (buffer == nullptr)
        return false;
    std::FILE* file = OpenImageFile(fileName, "rb");
    if (!InputOpened(file, fileName)) {
        FreeBufferAndCloseDisk(buffer);
        return false;
    }
    const int mediaType = MediaTypeOfImage(file);
    if (mediaType < 0) {
        std::fclose(file);
        FreeBufferAndCloseDisk(buffer);
        return false;
    }
    const Layout layout = UseMediaType(drive, mediaType, "image");
    std::fprintf(stderr, "Copying Real disk from virtual disk file...\n");
    bool allWritten = true;
    bool refused = false;
    bool interrupted = false;
    int written = 0;
    StartProgressLine(DriveNameForUser(drive), layout.sectors);
    for (; written < layout.sectors && !refused; written += layout.trackSectors) {
        if ((interrupted = StopRequested(written)))
            break;
        ShowProgressLine(written);
        const DWORD count = SectorsOfTrack(layout, written);
        if (std::fread(buffer, kSectorSize, count, file) != count) {
            PrintMessage("Can't read Virtual disk file.\n");
            PrintReadFailure(fileName, file);
            std::fclose(file);
            FreeBufferAndCloseDisk(buffer);
            return false;
        }
        allWritten = WriteTrack(drive, written, count, buffer, refused) && allWritten;
    }
    if (interrupted)
        ReportDiskHolds(written, layout.sectors);
    else if (!refused)
        ShowProgressLine(layout.sectors);
    EraseProgressLine();
    const bool verified = !verify || refused || interrupted || VerifyDiskAgainstFile(drive, layout, file, buffer);
    const bool flushed = CloseWrittenDisk();
    std::fclose(file);
    std::free(buffer);
    return allWritten && verified && flushed && !interrupted;
}
