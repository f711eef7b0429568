#include "read_back.h"

#include "disk_opening.h"

#include <cstring>

bool ReopenDisk(BYTE drive)
{
    if (CloseWrittenDisk())
        return OpenDisk(drive);
    g_diskHandle = nullptr;
    return false;
}

bool SectorReadsBack(BYTE drive, DWORD sector, const BYTE* expected, BYTE* readBack)
{
    for (DWORD i = 0; i < kSectorSize; ++i)
        readBack[i] = static_cast<BYTE>(~expected[i]);
    return ReadDiskSector(readBack, drive, sector) == 0 && std::memcmp(readBack, expected, kSectorSize) == 0;
}
