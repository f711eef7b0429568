/*
 * Checks what was written by reading it back from the disk. Reopening first makes the read come
 * from the medium. The read buffer is first filled with the complement of the expected bytes, so a
 * read that reports success without moving data never compares equal; for example, 0x00 expected
 * becomes 0xFF.
 */
#include "read_back.h"

#include "disk_opening.h"

#include <cstring>

bool ReopenDisk(BYTE drive)
{
    if (CloseWrittenDisk())
        return OpenDisk(drive, false);
    // Close has already released the handle even when the flush failed, so the disk is not
    // reopened and the stale handle is cleared.
    g_diskHandle = nullptr;
    return false;
}

namespace {

void Complement(const BYTE* expected, BYTE* readBack, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        readBack[i] = static_cast<BYTE>(~expected[i]);
}

}  // namespace

bool SectorReadsBack(BYTE drive, DWORD sector, const BYTE* expected, BYTE* readBack)
{
    Complement(expected, readBack, kSectorSize);
    return ReadDiskSector(readBack, drive, sector) == 0 && std::memcmp(readBack, expected, kSectorSize) == 0;
}

bool SectorsReadBack(BYTE drive, DWORD first, DWORD count, const BYTE* expected, BYTE* readBack)
{
    Complement(expected, readBack, count * kSectorSize);
    return g_sectorDevice->ReadSectors(g_diskHandle, drive, first, count, readBack)
        && std::memcmp(readBack, expected, count * kSectorSize) == 0;
}
