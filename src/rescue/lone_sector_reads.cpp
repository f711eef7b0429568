/*
 * Reads sectors one at a time into a buffer that begins at sector base, marking each one read or
 * unread in reads.statuses, which is indexed by absolute sector number. Failures are retried only
 * after the first pass. Each failed sector gets up to reads.retries more tries, with a seek to the
 * far end of the disk before each.
 */
#include "lone_sector_reads.h"

#include "../image/progress_line.h"

#include <cstring>

namespace {

// One read of the sector. A failure stores zeros.
bool ReadOnce(BYTE drive, int sector, BYTE* place, SectorReads& reads)
{
    if (g_sectorDevice->ReadSector(g_diskHandle, drive, static_cast<DWORD>(sector), place)) {
        reads.anyRead = true;
        reads.statuses[sector] = kSectorRead;
        return true;
    }
    std::memset(place, 0, kSectorSize);
    reads.statuses[sector] = kSectorUnread;
    return false;
}

// Moves the head to the far end of the disk and back to the sector's track:
// a read there, whatever it gives, then the sector again.
void RetrySector(BYTE drive, int sector, BYTE* place, SectorReads& reads)
{
    // With retries 0, attempts is 1 and the loop never runs. With retries 3, tries 2, 3 and 4 are
    // made.
    const int attempts = reads.retries + 1;
    for (int attempt = 2; attempt <= attempts; ++attempt) {
        ShowRetryOnProgressLine(sector, attempt, attempts);
        BYTE distant[kSectorSize];
        const int sectors = static_cast<int>(reads.statuses.size());
        // For a disk of 1440 sectors, sector 100 seeks to 1439 and sector 900 to 0. The read's
        // result is ignored; only the head's travel matters.
        const int distantSector = sector < sectors / 2 ? sectors - 1 : 0;
        g_sectorDevice->ReadSector(g_diskHandle, drive, static_cast<DWORD>(distantSector), distant);
        if (ReadOnce(drive, sector, place, reads)) {
            PrintMessage("Real disk sector %d read on try %d.\n", sector, attempt);
            return;
        }
    }
}

}  // namespace

void ReadSectorsAlone(BYTE drive, const std::vector<int>& sectors, int base, BYTE* buffer, SectorReads& reads)
{
    std::vector<int> failed;
    for (const int sector : sectors) {
        ShowProgressLine(sector);
        // The sector's place is its distance from base, so every sector listed must lie at or
        // after base and within the buffer.
        if (ReadOnce(drive, sector, buffer + (sector - base) * kSectorSize, reads))
            continue;
        PrintMessage("Can't read Real disk sector %d\n", sector);
        failed.push_back(sector);
    }
    // Retrying after the first pass keeps one bad sector from holding up the rest.
    for (const int sector : failed)
        RetrySector(drive, sector, buffer + (sector - base) * kSectorSize, reads);
}

std::vector<int> SectorReads::SectorsThat(char status) const
{
    std::vector<int> sectors;
    // Sectors come out in ascending order.
    for (size_t sector = 0; sector < statuses.size(); ++sector) {
        if (statuses[sector] == status)
            sectors.push_back(static_cast<int>(sector));
    }
    return sectors;
}
