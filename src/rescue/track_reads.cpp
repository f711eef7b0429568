/*
 * Reads a track side with one device call and, when that call fails while the disk is still there,
 * reads its sectors one by one through ReadSectorsAlone. A successful call sets anyRead and marks
 * each sector of the side kSectorRead in statuses. A failed call sets wentAway when the drive no
 * longer holds the disk.
 */
#include "track_reads.h"

#include "../image/disk_lines.h"

#include <algorithm>
#include <cstring>
#include <numeric>

bool ReadTrackOnce(BYTE drive, int first, DWORD count, BYTE* buffer, SectorReads& reads)
{
    // What the device reports as read without filling it stays zeros.
    std::memset(buffer, 0, count * kSectorSize);
    if (g_sectorDevice->ReadSectors(g_diskHandle, drive, first, count, buffer)) {
        reads.anyRead = true;
        // statuses is indexed by absolute sector number, so it must hold at least first + count
        // entries.
        std::fill_n(reads.statuses.begin() + first, count, kSectorRead);
        return true;
    }
    // Presence is asked only once some read has succeeded; a disk that never gave a sector goes
    // straight to the single-sector reads.
    if (reads.anyRead && !g_sectorDevice->DiskPresent(g_diskHandle, drive)) {
        ReportDiskWentAway(first);
        reads.wentAway = true;
    }
    return false;
}

bool ReadTrack(BYTE drive, int first, DWORD count, BYTE* buffer, SectorReads& reads)
{
    if (ReadTrackOnce(drive, first, count, buffer, reads))
        return true;
    if (reads.wentAway)
        return false;
    std::vector<int> sectors(count);
    std::iota(sectors.begin(), sectors.end(), first);
    ReadSectorsAlone(drive, sectors, first, buffer, reads);
    return true;
}
