#include "map_later_run.h"

#include "../image/image_files.h"
#include "../image/interruption.h"
#include "lone_sector_reads.h"
#include "../image/output_file.h"
#include "../image/progress_line.h"
#include "read_image_keeping.h"
#include "track_reads.h"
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
    std::FILE* file = OpenNamedFile(fileName, "rb");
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

// A later run's reading of the disk: the image as the map left it, the
// statuses of this run, and those of the map, which say which sectors the
// image already holds.
struct LaterRun {
    BYTE drive;
    int trackSectors;
    const char* fileName;
    const char* mapFile;
    const std::vector<char>& mapped;
    std::vector<BYTE>& image;
    SectorReads& reads;
    BYTE* track;  // a track side's buffer

    int TrackEnd(int first) const { return std::min(first + trackSectors, static_cast<int>(mapped.size())); }

    // Whether the track side from first holds a sector that the map marks
    // as read (finished), or one that it does not.
    bool Holds(int first, bool finished) const
    {
        for (int sector = first; sector < TrackEnd(first); ++sector) {
            if ((mapped[sector] == kSectorRead) == finished)
                return true;
        }
        return false;
    }

    // The track side read in one call: every sector that the map marks as
    // read must be as the image has it; the others go into the image.
    // Returns false, with the line, at the first that differs.
    bool TakeTrack(int first)
    {
        for (int sector = first; sector < TrackEnd(first); ++sector) {
            const BYTE* read = track + (sector - first) * kSectorSize;
            if (mapped[sector] != kSectorRead)
                std::memcpy(image.data() + sector * kSectorSize, read, kSectorSize);
            else if (!SameSector(sector, read))
                return false;
        }
        return true;
    }

    // Whether the sector read is as the image has it; if not, says so.
    bool SameSector(int sector, const BYTE* read)
    {
        if (std::memcmp(image.data() + sector * kSectorSize, read, kSectorSize) == 0)
            return true;
        PrintMessage("The disk in the drive is not the disk of %s (sector %d differs); nothing was changed.\n",
                     fileName, sector);
        return false;
    }

    // The sectors of the track side that the map lacks, each alone; those
    // that read go into the image, the others leave it as it was.
    void ReadMissingAlone(int first)
    {
        std::vector<int> missing;
        for (int sector = first; sector < TrackEnd(first); ++sector) {
            if (mapped[sector] != kSectorRead)
                missing.push_back(sector);
        }
        ReadSectorsAlone(drive, missing, first, track, reads);
        for (const int sector : missing) {
            if (reads.statuses[sector] == kSectorRead)
                std::memcpy(image.data() + sector * kSectorSize, track + (sector - first) * kSectorSize, kSectorSize);
        }
    }
};

// Before any sector goes into the image, the disk must show that it is the
// image's: the track sides that hold sectors the map marks as read, those
// that lack others first (they are read anyway), one call each, until one
// reads; where none does, such sectors alone. The track side read is done;
// those whose call failed are in tried.
// Returns false when refused, with the line, or stopped.
bool ProveDisk(LaterRun& run, std::vector<bool>& done, std::vector<bool>& tried)
{
    const int sectors = static_cast<int>(run.mapped.size());
    std::vector<int> order;
    for (const bool missing : {true, false}) {
        for (int first = 0; first < sectors; first += run.trackSectors) {
            if (run.Holds(first, true) && run.Holds(first, false) == missing)
                order.push_back(first);
        }
    }
    if (order.empty())
        return true;  // a map with no sector read: the image holds nothing to lose
    for (const int first : order) {
        if (StopRequested(first))
            return false;
        const int index = first / run.trackSectors;
        if (!ReadTrackOnce(run.drive, first, static_cast<DWORD>(run.TrackEnd(first) - first), run.track, run.reads)) {
            tried[index] = true;
            continue;
        }
        done[index] = true;
        return run.TakeTrack(first);
    }
    // A drive whose track calls all fail may still read sectors alone: the
    // first that the map marks as read of each such track side, in turn.
    for (const int first : order) {
        int sector = first;
        while (run.mapped[sector] != kSectorRead)
            ++sector;
        if (StopRequested(first))
            return false;
        if (ReadDiskSector(run.track, run.drive, static_cast<DWORD>(sector)) == 0) {
            run.reads.anyRead = true;
            return run.SameSector(sector, run.track);
        }
    }
    std::fprintf(stderr, "None of the sectors that %s marks as read reads now: nothing shows that the disk in "
                         "the drive is the disk of %s; nothing was changed.\n",
                 run.mapFile, run.fileName);
    return false;
}

// Reads the sectors still missing, a track side per call, and each that the
// call fails alone. A stop asked for comes between track sides and ends the
// reading at the sector that stoppedAt receives. Returns false when refused.
bool ReadMissingSectors(LaterRun& run, const std::vector<bool>& done, const std::vector<bool>& tried, int& stoppedAt)
{
    const int sectors = static_cast<int>(run.mapped.size());
    for (int first = 0; first < sectors && !run.reads.wentAway; first += run.trackSectors) {
        const int index = first / run.trackSectors;
        if (done[index] || !run.Holds(first, false))
            continue;
        if (Interrupted()) {
            stoppedAt = first;
            return true;
        }
        ShowProgressLine(first);
        if (!tried[index]
            && ReadTrackOnce(run.drive, first, static_cast<DWORD>(run.TrackEnd(first) - first), run.track, run.reads)) {
            if (!run.TakeTrack(first))
                return false;
        } else if (!run.reads.wentAway) {
            run.ReadMissingAlone(first);
        }
    }
    return true;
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
    LaterRun run{drive, static_cast<int>(numbering.sectorsPerTrack), fileName, rescue.mapFile, statuses, image, reads, buffer};
    const size_t tracks = (statuses.size() + run.trackSectors - 1) / run.trackSectors;
    std::vector<bool> done(tracks, false);
    std::vector<bool> tried(tracks, false);
    if (!ReadWholeImage(fileName, rescue.mapFile, image) || !ProveDisk(run, done, tried)) {
        FreeBufferAndCloseDisk(buffer);
        return false;
    }
    const int missing = sectors - static_cast<int>(std::count(statuses.begin(), statuses.end(), kSectorRead));
    std::fprintf(stderr, "Reading %d sector%s that %s does not mark as read...\n", missing, missing == 1 ? "" : "s",
                 rescue.mapFile);
    StartProgressLine(DriveNameForUser(drive), sectors);
    int stoppedAt = -1;
    const bool accepted = ReadMissingSectors(run, done, tried, stoppedAt);
    if (accepted && stoppedAt < 0 && !reads.wentAway)
        ShowProgressLine(sectors);
    EraseProgressLine();
    FreeBufferAndCloseDisk(buffer);
    if (!accepted)
        return false;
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
