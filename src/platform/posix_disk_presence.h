// Whether an open drive still holds its disk, as Linux tells it.
#pragma once

#include "posix_drive_handle.h"

// TRUE while the drive's disk is there; else FALSE with ERROR_NOT_READY (no
// medium, a size of nothing) or ERROR_DEV_NOT_EXIST (the device or the file
// behind it is gone).
BOOL CheckDiskPresent(DriveHandle* drive);
