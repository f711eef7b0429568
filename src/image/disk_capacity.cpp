#include "disk_capacity.h"

#include "media_type.h"

#include <algorithm>
#include <cstdio>

namespace {

DWORD Field16(const BYTE* sector, size_t offset) { return sector[offset] | sector[offset + 1] << 8; }

}  // namespace

DWORD SectorsOfOtherCapacity(BYTE drive)
{
    const DWORD held = g_sectorDevice->DiskSectors(g_diskHandle, drive);
    const int sized = MediaTypeOfImageSize(static_cast<long>(held) * static_cast<long>(kSectorSize));
    return sized >= 0 && sized < kNewImageMediaTypes ? 0 : held;
}

bool FormattedFor(const BYTE* bootSector, DWORD sectors)
{
    // The filler of a PC format (fdformat, a DOS format's data area), and the
    // MSX's. Zeros are what a new device holds, not a format.
    for (const BYTE filler : {0xF6, 0xE5}) {
        if (std::all_of(bootSector, bootSector + kSectorSize, [&](BYTE byte) { return byte == filler; }))
            return true;
    }
    // Total sectors at 0x13, or in 32 bits at 0x20 when that is 0.
    const DWORD total = Field16(bootSector, 0x13) != 0 ? Field16(bootSector, 0x13)
                                                       : Field16(bootSector, 0x20) | Field16(bootSector, 0x22) << 16;
    return Field16(bootSector, 0x0B) == kSectorSize && total == sectors;
}

std::string CapacityName(DWORD sectors)
{
    // Floppy disks count a megabyte as 1000 KB: 2880 sectors are "1.44 MB".
    const double kilobytes = sectors / 2.0;
    char name[64];
    if (kilobytes >= 1000)
        std::snprintf(name, sizeof name, "%g MB (%lu sectors)", kilobytes / 1000, static_cast<unsigned long>(sectors));
    else
        std::snprintf(name, sizeof name, "%g KB (%lu sectors)", kilobytes, static_cast<unsigned long>(sectors));
    return name;
}

bool RefuseOtherCapacity(BYTE drive, const char* driveParameter, BYTE* sector)
{
    const DWORD sectors = SectorsOfOtherCapacity(drive);
    if (sectors == 0 || ReadDiskSector(sector, drive, 0) != 0 || !FormattedFor(sector, sectors))
        return false;
    std::fprintf(stderr,
                 "The disk is formatted for %s; an MSX reads 720 KB disks: format it for the MSX first "
                 "(veldisk F %s).\n",
                 CapacityName(sectors).c_str(), driveParameter);
    return true;
}
