// Commands V and R: a disk of each MSX media type, a track side at a time,
// to and from a virtual disk file, and R's reading back of what it wrote.
#include "commands.h"
#include "track_sides.h"
#include "../image/disk_capacity.h"
#include "../image/disk_lines.h"
#include "../image/image_files.h"
#include "../image/interruption.h"
#include "../image/media_type.h"
#include "../image/output_file.h"
#include "../image/progress_line.h"
#include "../rescue/map_later_run.h"
#include "../rescue/read_image_keeping.h"
#include "../rescue/rescue_map.h"
#include "../rescue/sector_account.h"
#include "../rescue/track_reads.h"
#include "../sector/disk_numbering.h"
#include "../sector/disk_opening.h"
#include "../sector/read_back.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr long kWholeDiskBytes = kWholeDiskSectors * static_cast<long>(kSectorSize);

// What R's writes came to: the sectors that could not be written, and why
// it stopped early, if it did.
struct DiskWrites {
    bool anyWritten = false;
    bool refused = false;  // no sector of the disk can be written
    int goneAt = -1;       // the sector where the disk went away
    std::vector<int> unwritten;

    bool Stopped() const { return refused || goneAt >= 0; }
};

// Writes a track side from the buffer with one call to the device. When that
// fails, the drive is asked whether it still holds the disk (an error alone
// does not tell); if so, each of its sectors is written alone, reporting
// each that cannot be written. Stops at a sector that tells that no sector
// can be written (a write-protected disk), with its line, or where the disk
// went away.
void WriteTrack(BYTE drive, int first, DWORD count, const BYTE* buffer, DiskWrites& writes)
{
    if (g_sectorDevice->WriteSectors(g_diskHandle, drive, first, count, buffer)) {
        writes.anyWritten = true;
        return;
    }
    if (writes.anyWritten && !g_sectorDevice->DiskPresent(g_diskHandle, drive)) {
        writes.goneAt = first;
        return;
    }
    for (DWORD i = 0; i < count && !writes.Stopped(); ++i) {
        const int sector = first + static_cast<int>(i);
        ShowProgressLine(sector);
        if (g_sectorDevice->WriteSector(g_diskHandle, drive, sector, buffer + i * kSectorSize)) {
            writes.anyWritten = true;
            continue;
        }
        PrintMessage("Can't write Real disk sector %d\n", sector);
        writes.unwritten.push_back(sector);
        writes.refused = ReportWriteRefusal(GetLastError());
    }
}

// Reads a track side back and compares it with the sectors expected, of
// which the file gave available; when they differ, each sector alone, so
// that each that does not read back is reported and kept in differing.
void VerifyTrack(BYTE drive, int first, DWORD count, DWORD available, const BYTE* expected, BYTE* readBack,
                 std::vector<int>& differing)
{
    if (available == count && SectorsReadBack(drive, first, count, expected, readBack))
        return;
    for (DWORD i = 0; i < count; ++i) {
        ShowProgressLine(first + static_cast<int>(i));
        if (i >= available || !SectorReadsBack(drive, first + i, expected + i * kSectorSize, readBack)) {
            PrintMessage("Can't verify Real disk sector %d\n", first + static_cast<int>(i));
            differing.push_back(first + static_cast<int>(i));
        }
    }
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
    std::vector<int> differing;
    StartProgressLine(DriveNameForUser(drive), layout.sectors);
    for (int first = 0; first < layout.sectors; first += layout.trackSectors) {
        if (StopRequested(first)) {
            ReportDiskHolds(layout.sectors, layout.sectors);
            return false;
        }
        ShowProgressLine(first);
        const DWORD count = SectorsOfTrack(layout, first);
        const DWORD available = static_cast<DWORD>(std::fread(expected, kSectorSize, count, file));
        VerifyTrack(drive, first, count, available, expected, readBack, differing);
    }
    ShowProgressLine(layout.sectors);
    EraseProgressLine();
    PrintDifferingSectors(differing, layout.sectors, "the image");
    return differing.empty();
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

// The media type of a drive of that many sectors, when it is the size of
// one of the MSX types; else a whole 720 KB disk.
int MediaTypeOfDriveSize(DWORD sectors)
{
    const int sized = MediaTypeOfImageSize(static_cast<long>(sectors) * static_cast<long>(kSectorSize));
    return sized >= 0 && sized < kNewImageMediaTypes ? sized : 0;
}

// The media type of the disk in the drive: the one that the boot sector
// describes, when the media byte of the FAT (sector 1) agrees and the drive
// holds that many sectors; else, where the drive's size is that of one of
// the MSX types, that type (a boot sector that the FAT contradicts tells
// nothing); else a whole 720 KB disk. A type named on the command line is
// taken, with a line when the boot sector describes another.
int MediaTypeOfDisk(BYTE drive, BYTE* buffer, int named)
{
    std::memset(buffer, 0, 2 * kSectorSize);
    const int described = ReadDiskSector(buffer, drive, 0) == 0 ? MediaTypeOfBootSector(buffer) : -1;
    if (named >= 0) {
        if (described >= 0 && described != named)
            std::fprintf(stderr, "The boot sector describes %s; /M makes it %s.\n", kMediaTypes[described].name,
                         kMediaTypes[named].name);
        return named;
    }
    const DWORD held = g_sectorDevice->DiskSectors(g_diskHandle, drive);
    if (described < 0)
        return MediaTypeOfDriveSize(held);
    const MediaType& media = kMediaTypes[described];
    const BYTE* fat = buffer + kSectorSize;
    if (ReadDiskSector(buffer + kSectorSize, drive, 1) == 0 && fat[0] != media.mediaDescriptor) {
        const int sized = MediaTypeOfDriveSize(held);
        std::fprintf(stderr, "The boot sector describes %s, but the media byte of the FAT is %02X; "
                             "V copies %d sectors.\n",
                     media.name, fat[0], TotalSectors(kMediaTypes[sized]));
        return sized;
    }
    if (held == 0 || static_cast<DWORD>(TotalSectors(media)) <= held)
        return described;
    std::fprintf(stderr, "The boot sector describes %s; the drive holds %lu sectors.\n", media.name,
                 static_cast<unsigned long>(held));
    return MediaTypeOfDriveSize(held);
}

}  // namespace

bool CopyDiskToImage(const char* driveParameter, const char* fileName, int mediaType, const Rescue& rescue,
                     DiskFacts* facts)
{
    if (rescue.mapFile != nullptr && NameTheSameFile(fileName, rescue.mapFile)) {
        std::fprintf(stderr, "Map file and Virtual disk file are the same file.\n");
        return false;
    }
    std::vector<char> mapped;
    const MapLoad map = rescue.mapFile != nullptr ? LoadRescueMap(rescue.mapFile, mapped) : MapLoad::Missing;
    if (map == MapLoad::Refused || (map == MapLoad::Missing && RefuseImageWithoutMap(fileName, rescue.mapFile))
        || (rescue.mapFile != nullptr && RefuseUnusableName(rescue.mapFile)))
        return false;
    BYTE drive;
    OutputFile file(fileName);
    OutputFile mapFile(rescue.mapFile != nullptr ? rescue.mapFile : "", "map file");
    BYTE* buffer = OpenDiskForOutputFile(driveParameter, file, drive, 'V', rescue.mapFile != nullptr ? &mapFile : nullptr);
    if (buffer == nullptr)
        return false;
    RescueFiles files{driveParameter, file, mapFile, {}, {}};
    if (map == MapLoad::Loaded) {
        const bool filled = FillInImage(drive, buffer, files, mapped, rescue);
        if (facts != nullptr)
            *facts = files.facts;
        return filled;
    }
    const Layout layout = UseMediaType(drive, MediaTypeOfDisk(drive, buffer, mediaType), "disk");
    std::fprintf(stderr, "Copying Virturl disk file from real disk...\n");
    SectorReads reads(layout.sectors, rescue.retries);
    bool complete = true;
    int written = 0;
    int stoppedAt = -1;
    StartProgressLine(DriveNameForUser(drive), layout.sectors);
    // A file that takes no more sectors (a full disk) ends the copy: the
    // rest of the disk would be read for nothing.
    for (int first = 0; first < layout.sectors && complete; first += layout.trackSectors) {
        // With a map, what was read is kept: the line that says so comes
        // once it is in place.
        if (rescue.mapFile != nullptr ? Interrupted() : StopRequested(first)) {
            stoppedAt = first;
            break;
        }
        ShowProgressLine(first);
        const DWORD count = SectorsOfTrack(layout, first);
        const bool present = ReadTrack(drive, first, count, buffer, reads);
        for (DWORD i = 0; i < count && complete; ++i, ++written)
            complete = file.WriteSector(buffer + i * kSectorSize);
        files.checksums.Add(buffer, count * kSectorSize);
        if (!present)
            break;
    }
    if (complete && stoppedAt < 0 && !reads.wentAway)
        ShowProgressLine(layout.sectors);
    EraseProgressLine();
    // An image that is not complete stays a temporary file, which goes;
    // with a map, one whose disk went away or that was stopped keeps what
    // was read, the sectors after it zeros.
    if (!complete || ((reads.wentAway || stoppedAt >= 0) && rescue.mapFile == nullptr)) {
        FreeBufferAndCloseDisk(buffer);
        return false;
    }
    g_sectorDevice->Close(g_diskHandle);
    std::memset(buffer, 0, kSectorSize);
    for (; written < layout.sectors && complete; ++written) {
        complete = file.WriteSector(buffer);
        files.checksums.Add(buffer, kSectorSize);
    }
    std::free(buffer);
    const bool kept = complete && KeepReadImage(files, reads, rescue, stoppedAt);
    if (facts != nullptr)
        *facts = files.facts;
    return kept && !reads.wentAway && stoppedAt < 0 && reads.SectorsThat(kSectorUnread).empty();
}

bool CopyImageToDisk(const char* fileName, const char* driveParameter, bool verify)
{
    if (RefuseDiskAsSource("R", "writes a disk from an image", fileName, driveParameter))
        return false;
    BYTE drive;
    BYTE* buffer = NameAndOpenDisk(driveParameter, drive);
    if (buffer == nullptr)
        return false;
    std::FILE* file = OpenImageForDisk(fileName, buffer);
    if (file == nullptr)
        return false;
    const int mediaType = MediaTypeOfImage(file);
    if (mediaType < 0 || (mediaType < kNewImageMediaTypes && RefuseOtherCapacity(drive, driveParameter, buffer))) {
        std::fclose(file);
        FreeBufferAndCloseDisk(buffer);
        return false;
    }
    const Layout layout = UseMediaType(drive, mediaType, "image");
    if (!DriveHoldsLayout(drive, layout)) {
        std::fclose(file);
        FreeBufferAndCloseDisk(buffer);
        return false;
    }
    std::fprintf(stderr, "Copying Real disk from virtual disk file...\n");
    DiskWrites writes;
    bool interrupted = false;
    int written = 0;
    StartProgressLine(DriveNameForUser(drive), layout.sectors);
    for (; written < layout.sectors && !writes.Stopped(); written += layout.trackSectors) {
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
        WriteTrack(drive, written, count, buffer, writes);
    }
    if (interrupted) {
        ReportDiskHolds(written, layout.sectors);
    } else if (writes.goneAt >= 0) {
        ReportDiskWentAway(writes.goneAt);
        ReportDiskHolds(writes.goneAt, layout.sectors);
    } else if (!writes.refused) {
        ShowProgressLine(layout.sectors);
        PrintUnwrittenSectors(writes.unwritten, layout.sectors);
    }
    EraseProgressLine();
    const bool verified
        = !verify || writes.Stopped() || interrupted || VerifyDiskAgainstFile(drive, layout, file, buffer);
    const bool flushed = CloseWrittenDisk();
    std::fclose(file);
    std::free(buffer);
    return writes.unwritten.empty() && writes.goneAt < 0 && verified && flushed && !interrupted;
}
