// The format of the disk in a drive of the floppy driver.
#pragma once

#include "posix_drive_handle.h"

// Sets it to 80 tracks of that many heads and sectors per track, double
// density, until the drive is closed.
BOOL SetFloppyGeometry(DriveHandle* drive, DWORD heads, DWORD sectorsPerTrack);
