// IOCTL_DISK_FORMAT_TRACKS over Linux: the floppy driver formats with its
// own commands, a SCSI drive (a USB floppy drive) with the UFI FORMAT UNIT
// command, and any other drive (an image file, a loop device) is filled
// with the filler byte of a fresh format.
#pragma once

#include "posix_drive_handle.h"

// Formats the track sides that the FORMAT_PARAMETERS in "in" name, on a
// disk of the heads that SetDriveGeometry was told (two unless told).
BOOL FormatTracks(DriveHandle* drive, LPCVOID in, DWORD inSize);

// After a SCSI drive formatted a disk of another capacity than the kernel
// knows, makes the kernel read the capacity again.
void RereadFormattedCapacity(DriveHandle* drive);
