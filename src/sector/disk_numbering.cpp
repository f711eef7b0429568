/*
 * Maps sector numbers of the media type onto the drive's own numbering, and derives a numbering
 * from a disk's size in sectors.
 */
#include "disk_numbering.h"

#include "sector_device.h"

DiskNumbering g_mediaNumbering;
DiskNumbering g_driveNumbering;

DWORD DriveSector(DWORD sector)
{
    const DiskNumbering& media = g_mediaNumbering;
    const DiskNumbering& drive = g_driveNumbering;
    // Either numbering unset (heads 0) leaves the number unchanged.
    if (media.heads == 0 || drive.heads == 0)
        return sector;
    // Example: media 1 head of 9, drive 2 heads of 9, sector 20: cylinder 2, head 0, so the result
    // is 2·2·9 + 0 + 2 = 38.
    const DWORD cylinder = sector / (media.heads * media.sectorsPerTrack);
    const DWORD head = sector / media.sectorsPerTrack % media.heads;
    return cylinder * drive.heads * drive.sectorsPerTrack + head * drive.sectorsPerTrack
        + sector % media.sectorsPerTrack;
}

DiskNumbering NumberingOfSectors(int64_t sectors)
{
    const int64_t perCylinder = sectors / kTracks;
    if (sectors % kTracks != 0
        || (perCylinder != 8 && perCylinder != 9 && perCylinder != 16 && perCylinder != 18 && perCylinder != 36))
        return {};
    // 720 sectors give 9 per cylinder, so 1 head of 9; 2880 give 36, so 2 heads of 18.
    const DWORD heads = perCylinder > 9 ? 2 : 1;
    return {heads, static_cast<DWORD>(perCylinder) / heads};
}
