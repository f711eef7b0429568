// IOCTL_STORAGE_CHECK_VERIFY over Linux: whether a disk is in the drive.
#pragma once

#include "posix_drive_handle.h"

// TRUE when the drive has a disk in it; ERROR_NOT_READY when it has none;
// ERROR_INVALID_FUNCTION for a drive that cannot tell (an image file, a
// loop device). The floppy driver refuses to open a drive without a disk
// (ENXIO), so an open floppy drive has one; a removable SCSI disk (a USB
// floppy drive) answers TEST UNIT READY.
BOOL CheckDiskInDrive(DriveHandle* drive);
