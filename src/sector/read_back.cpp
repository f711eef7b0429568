#include "read_back.h"

#include "disk_opening.h"

#include <cstring>

bool ReopenDisk(BYTE drive)
{
    g_sectorDevice->Close(g_diskHandle);
    return OpenDisk(drive);
}

bool SectorReadsBack(BYTE drive, DWORD sector, const BYTE* expected, BYTE* readBack)
{
    for (DWORD i = 0; i < kSectorSize; ++i)
        readBack[i] = static_cast<BYTE>(~expected[i]);
    return ReadDiskSector(readBack, drive, sector) == 0 && std::memcmp(readBack, expected, kSectorSize) == 0;
}
