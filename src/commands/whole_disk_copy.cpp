// Commands V and R: a disk of each MSX media type, a track side at a time,
// to and from a virtual disk file, and R's reading back of what it wrote.
#include "commands.h"
#include "../image/disk_capacity.h"
#include "../image/disk_lines.h"
#include "../image/image_files.h"
#include "../image/interruption.h"
#include "../image/media_type.h"
#include "../image/output_file.h"
#include "../image/progress_line.h"
#include "../rescue/lone_sector_reads.h"
#include "../rescue/map_later_run.h"
#include "../rescue/read_image_keeping.h"
#include "../rescue/rescue_map.h"
#include "../rescue/sector_account.h"
#include "../sector/disk_numbering.h"
#include "../sector/disk_opening.h"
#include "../sector/read_back.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

constexpr long kWholeDiskBytes = kWholeDiskSectors * static_cast<long>(kSectorSize);

// The sectors that V and R move of a disk of the media type, a track side
// at a time (half of one on a 1.44 MB disk, whose track sides are larger
// than a device call moves), and how many make such a step.
struct Layout {
    const MediaType* media;
    int sectors;
    int trackSectors;
};

Layout LayoutOf(int mediaType)
{
    const MediaType& media = kMediaTypes[mediaType];
    return {&media, TotalSectors(media), std::min(media.sectorsPerTrack, static_cast<int>(kTrackSectors))};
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
    const MediaType& media = kMediaTypes[mediaType];
    const Layout layout = LayoutOf(mediaType);
    SetDiskGeometry(drive, media.heads, media.sectorsPerTrack);
    if (mediaType != 0)
        std::fprintf(stderr, "The %s is %s: %d sectors.\n", what, media.name, layout.sectors);
    return layout;
}

// Whether the disk in the drive holds every sector of the layout, where the
// system tells its size; if not, says so.
bool DriveHoldsLayout(BYTE drive, const Layout& layout)
{
    const DWORD held = g_sectorDevice->DiskSectors(g_diskHandle, drive);
    const DWORD needed = DriveSector(static_cast<DWORD>(layout.sectors - 1)) + 1;
    if (held == 0 || needed <= held)
        return true;
    std::fprintf(stderr, "The drive holds %lu sectors; the image is %s: %d.\n", static_cast<unsigned long>(held),
                 layout.media->name, layout.sectors);
    return false;
}

// Reads a track side into the buffer with one call to the device. When that
// call fails, each of its sectors is read alone, so that every sector that
// cannot be read is reported, tried again as often as asked and stored as
// zeros, and every other is kept, as if the disk were read sector by
// sector. Returns false when the disk went away.
bool ReadTrack(BYTE drive, int first, DWORD count, BYTE* buffer, SectorReads& reads)
{
    // What the device reports as read without filling it stays zeros.
    std::memset(buffer, 0, count * kSectorSize);
    if (g_sectorDevice->ReadSectors(g_diskHandle, drive, first, count, buffer)) {
        reads.anyRead = true;
        std::fill_n(reads.statuses.begin() + first, count, kSectorRead);
        return true;
    }
    std::vector<int> sectors(count);
    std::iota(sectors.begin(), sectors.end(), first);
    return ReadSectorsAlone(drive, sectors, first, buffer, reads);
}

// What R's writes came to: the sectors that could not be written, and why
// it stopped early, if it did.
struct DiskWrites {
    bool anyWritten = false;
    bool refused = false;  // no sector of the disk can be written
    int goneAt = -1;       // the sector where the disk went away
    std::vector<int> unwritten;

    bool Stopped() const { return refused || goneAt >= 0; }
};

// Writes a track side from the buffer with one call to the device; when that
// fails, each of its sectors alone, reporting each that cannot be written.
// Stops at a sector that tells that no sector can be written (a
// write-protected disk), with its line, or that the disk went away.
void WriteTrack(BYTE drive, int first, DWORD count, const BYTE* buffer, DiskWrites& writes)
{
    if (g_sectorDevice->WriteSectors(g_diskHandle, drive, first, count, buffer)) {
        writes.anyWritten = true;
        return;
    }
    for (DWORD i = 0; i < count && !writes.Stopped(); ++i) {
        const int sector = first + static_cast<int>(i);
        ShowProgressLine(sector);
        if (g_sectorDevice->WriteSector(g_diskHandle, drive, sector, buffer + i * kSectorSize)) {
            writes.anyWritten = true;
            continue;
        }
        const DWORD error = GetLastError();
        if (writes.anyWritten && DiskGone(error)) {
            writes.goneAt = sector;
            break;
        }
        PrintMessage("Can't write Real disk sector %d\n", sector);
        writes.unwritten.push_back(sector);
        writes.refused = ReportWriteRefusal(error);
    }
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
    std::vector<char> mapped;
    const MapLoad map = rescue.mapFile != nullptr ? LoadRescueMap(rescue.mapFile, mapped) : MapLoad::Missing;
    if (map == MapLoad::Refused || (map == MapLoad::Missing && RefuseImageWithoutMap(fileName, rescue.mapFile)))
        return false;
    BYTE drive;
    OutputFile file(fileName);
    BYTE* buffer = OpenDiskForOutputFile(driveParameter, file, drive);
    if (buffer == nullptr)
        return false;
    if (map == MapLoad::Loaded)
        return FillInImage(drive, buffer, file, mapped, rescue);
    const Layout layout = UseMediaType(drive, MediaTypeOfDisk(drive, buffer, mediaType), "disk");
    std::fprintf(stderr, "Copying Virturl disk file from real disk...\n");
    SectorReads reads(layout.sectors, rescue.retries);
    bool complete = true;
    int written = 0;
    std::vector<BYTE> image;  // for its checksums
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
        const bool present = ReadTrack(drive, first, count, buffer, reads);
        image.insert(image.end(), buffer, buffer + count * kSectorSize);
        for (DWORD i = 0; i < count && complete; ++i, ++written)
            complete = file.WriteSector(buffer + i * kSectorSize);
        if (!present)
            break;
    }
    if (complete && !reads.wentAway)
        ShowProgressLine(layout.sectors);
    EraseProgressLine();
    g_sectorDevice->Close(g_diskHandle);
    std::free(buffer);
    // An image that is not complete stays a temporary file, which goes;
    // with a map, one whose disk went away keeps what was read.
    if (!complete || (reads.wentAway && rescue.mapFile == nullptr))
        return false;
    // Sectors after those of the disk that went away are zeros.
    image.resize(layout.sectors * kSectorSize, 0);
    for (int sector = written; sector < layout.sectors && complete; ++sector)
        complete = file.WriteSector(image.data() + sector * kSectorSize);
    if (facts != nullptr)
        facts->unreadSectors = layout.sectors - static_cast<int>(reads.SectorsThat(kSectorRead).size());
    return complete && KeepReadImage(file, fileName, image, reads, rescue) && !reads.wentAway
        && reads.SectorsThat(kSectorUnread).empty();
}

bool CopyImageToDisk(const char* fileName, const char* driveParameter, bool verify)
{
    if (RefuseDiskAsSource("R", "writes a disk from an image", fileName, driveParameter))
        return false;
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
