// Command C: whether a disk holds an image, read as V reads a disk, a track
// side per device call, with nothing written to the disk or the file.
#include "commands.h"
#include "track_sides.h"
#include "../image/image_files.h"
#include "../image/interruption.h"
#include "../image/progress_line.h"
#include "../rescue/sector_account.h"
#include "../rescue/track_reads.h"
#include "../sector/disk_opening.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// "3 sectors differ: 12 (track 0 side 1 sector 4), …."
void PrintSectorCount(const std::vector<int>& sectors, int diskSectors, const char* one, const char* many)
{
    if (!sectors.empty())
        PrintMessage("%d sector%s %s: %s.\n", static_cast<int>(sectors.size()), sectors.size() == 1 ? "" : "s",
                     sectors.size() == 1 ? one : many, PlacesOf(sectors, diskSectors).c_str());
}

// The media type of the image, which its size names; -1 after a line when
// it is the size of no disk.
int MediaTypeOfComparedImage(std::FILE* file, const char* fileName)
{
    const long size = ImageFileSize(file);
    const int mediaType = MediaTypeOfImageSize(size);
    if (mediaType < 0)
        std::fprintf(stderr, "%s is %ld bytes: the size of no disk that C compares.\n", fileName, size);
    return mediaType;
}

// Compares the disk with the image, a track side at a time; each sector
// that was read and differs goes into differing. Returns false when the
// comparison stopped before the end, after its line.
bool CompareTracks(BYTE drive, const Layout& layout, std::FILE* file, const char* fileName, BYTE* buffer,
                   SectorReads& reads, std::vector<int>& differing)
{
    BYTE* const read = buffer;
    BYTE* const expected = buffer + kTrackSectors * kSectorSize;
    StartProgressLine(DriveNameForUser(drive), layout.sectors);
    for (int first = 0; first < layout.sectors; first += layout.trackSectors) {
        if (StopRequested(first))
            return false;
        ShowProgressLine(first);
        const DWORD count = SectorsOfTrack(layout, first);
        if (std::fread(expected, kSectorSize, count, file) != count) {
            PrintMessage("Can't read Virtual disk file.\n");
            PrintReadFailure(fileName, file);
            return false;
        }
        if (!ReadTrack(drive, first, count, read, reads))
            return false;
        for (DWORD i = 0; i < count; ++i) {
            const int sector = first + static_cast<int>(i);
            if (reads.statuses[sector] == kSectorRead
                && std::memcmp(read + i * kSectorSize, expected + i * kSectorSize, kSectorSize) != 0)
                differing.push_back(sector);
        }
    }
    ShowProgressLine(layout.sectors);
    EraseProgressLine();
    return true;
}

}  // namespace

bool CompareDiskWithImage(const char* driveParameter, const char* fileName, int retries)
{
    BYTE drive;
    if (!NameDrive(driveParameter, drive))
        return false;
    BYTE* buffer = OpenDiskForCommand(drive, true);
    if (buffer == nullptr)
        return false;
    std::FILE* file = OpenImageForDisk(fileName, buffer);
    if (file == nullptr)
        return false;
    const int mediaType = MediaTypeOfComparedImage(file, fileName);
    bool same = false;
    if (mediaType >= 0) {
        const Layout layout = UseMediaType(drive, mediaType, "image");
        if (DriveHoldsLayout(drive, layout)) {
            std::fprintf(stderr, "Comparing Real disk with virtual disk file...\n");
            SectorReads reads(layout.sectors, retries);
            std::vector<int> differing;
            if (CompareTracks(drive, layout, file, fileName, buffer, reads, differing)) {
                const std::vector<int> unread = reads.SectorsThat(kSectorUnread);
                PrintSectorCount(differing, layout.sectors, "differs", "differ");
                PrintSectorCount(unread, layout.sectors, "could not be read", "could not be read");
                same = differing.empty() && unread.empty();
                if (same)
                    std::fprintf(stderr, "The disk holds %s.\n", fileName);
            }
        }
    }
    std::fclose(file);
    FreeBufferAndCloseDisk(buffer);
    return same;
}
