#include "map_later_run.h"

#include "../image/image_files.h"
#include "../image/interruption.h"
#include "lone_sector_reads.h"
#include "../image/output_file.h"
#include "../image/progress_line.h"
#include "read_image_keeping.h"
#include "../sector/disk_numbering.h"
#include "../sector/disk_opening.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The whole image, which must be as long as its map, in one read: the
// stream buffer of image files is the new image's, open by then.
bool ReadWholeImage(const char* fileName, const char* mapFile, std::vector<BYTE>& image)
{
    std::FILE* file = std::fopen(fileName, "rb");
    if (!InputOpened(file, fileName))
        return false;
    const long size = ImageFileSize(file);
    const bool read = size == static_cast<long>(image.size())
        && std::fread(image.data(), 1, image.size(), file) == image.size();
    std::fclose(file);
    if (!read)
        std::fprintf(stderr, "%s is %ld bytes; its map %s has %ld.\n", fileName, size, mapFile,
                     static_cast<long>(image.size()));
    return read;
}

// Sectors 0 and 1 (the boot sector and the first of the FAT) tell one disk
// from another: each that the map marks as read and that reads now must be
// as the image has it.
bool IsDiskOfImage(BYTE drive, BYTE* buffer, const char* fileName, const std::vector<BYTE>& image,
                   SectorReads& reads)
{
    for (int sector = 0; sector < 2; ++sector) {
        if (reads.statuses[sector] != kSectorRead || ReadDiskSector(buffer, drive, sector) != 0)
            continue;
        reads.anyRead = true;
        if (std::memcmp(buffer, image.data() + sector * kSectorSize, kSectorSize) != 0) {
            std::fprintf(stderr, "The disk in the drive is not the disk of %s; nothing was changed.\n", fileName);
            return false;
        }
    }
    return true;
}

// Reads the sectors still missing, a track side at a time so that a stop
// asked for comes between them. Returns the sector where a stop ended the
// reading, or -1.
int ReadMissingSectors(BYTE drive, int trackSectors, std::vector<BYTE>& image, SectorReads& reads)
{
    const int sectors = static_cast<int>(reads.statuses.size());
    for (int first = 0; first < sectors && !reads.wentAway; first += trackSectors) {
        std::vector<int> missing;
        for (int sector = first; sector < std::min(first + trackSectors, sectors); ++sector) {
            if (reads.statuses[sector] != kSectorRead)
                missing.push_back(sector);
        }
        if (missing.empty())
            continue;
        if (Interrupted())
            return first;
        ReadSectorsAlone(drive, missing, 0, image.data(), reads);
    }
    return -1;
}

}  // namespace

bool FillInImage(BYTE drive, BYTE* buffer, RescueFiles& files, const std::vector<char>& statuses,
                 const Rescue& rescue)
{
    const char* fileName = files.image.Name();
    const int sectors = static_cast<int>(statuses.size());
    const DiskNumbering numbering = NumberingOfSectors(sectors);
    if (numbering.heads == 0) {
        std::fprintf(stderr, "%s maps %d sectors, which no disk of 80 tracks has.\n", rescue.mapFile, sectors);
        FreeBufferAndCloseDisk(buffer);
        return false;
    }
    std::vector<BYTE> image(statuses.size() * kSectorSize);
    SectorReads reads(sectors, rescue.retries);
    reads.statuses = statuses;
    SetDiskGeometry(drive, numbering.heads, numbering.sectorsPerTrack);
    if (!ReadWholeImage(fileName, rescue.mapFile, image) || !IsDiskOfImage(drive, buffer, fileName, image, reads)) {
        FreeBufferAndCloseDisk(buffer);
        return false;
    }
    const int missing = sectors - static_cast<int>(reads.SectorsThat(kSectorRead).size());
    std::fprintf(stderr, "Reading %d sector%s that %s does not mark as read...\n", missing, missing == 1 ? "" : "s",
                 rescue.mapFile);
    StartProgressLine(DriveNameForUser(drive), sectors);
    const int stoppedAt = ReadMissingSectors(drive, static_cast<int>(numbering.sectorsPerTrack), image, reads);
    if (stoppedAt < 0 && !reads.wentAway)
        ShowProgressLine(sectors);
    EraseProgressLine();
    FreeBufferAndCloseDisk(buffer);
    files.checksums.Add(image.data(), image.size());
    const bool kept = files.image.Write(image.data(), image.size()) && KeepReadImage(files, reads, rescue, stoppedAt);
    return kept && stoppedAt < 0 && !reads.wentAway && reads.SectorsThat(kSectorRead).size() == statuses.size();
}

bool RefuseImageWithoutMap(const char* fileName, const char* mapFile)
{
    if (mapFile == nullptr || GetFileAttributesA(fileName) == INVALID_FILE_ATTRIBUTES
        || KindOfOutput(fileName) == OutputKind::Stream)
        return false;
    std::fprintf(stderr, "%s exists and its map %s does not; name a new image, or the map of this one.\n", fileName,
                 mapFile);
    return true;
}
