// How the sectors of a media type lie on a drive that numbers its disk
// otherwise: sector n of a type with H heads and S sectors per track lies at
// cylinder n / (H·S), head (n / S) mod H, sector n mod S + 1. The devices
// put each sector there in the numbering that the system uses for the disk
// in the drive.
#pragma once

#include "../platform/windows_api.h"

struct DiskNumbering {
    DWORD heads = 0;  // 0: the disk is numbered as the media type
    DWORD sectorsPerTrack = 0;
};

// The media type's geometry, which the commands set, and the drive's
// numbering, which the device found.
extern DiskNumbering g_mediaNumbering;
extern DiskNumbering g_driveNumbering;

// The drive's number of a sector of the media type.
DWORD DriveSector(DWORD sector);

// The numbering of a disk of 80 tracks of that many sectors: one or two sides
// of 8 or 9 sectors, or two of 18 (a 1.44 MB disk); heads 0 for any other
// size.
DiskNumbering NumberingOfSectors(int64_t sectors);
