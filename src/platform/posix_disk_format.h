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

// A UFI command (12 bytes) through SG_IO, with data of size bytes in the
// direction given (SG_DXFER_*): TRUE when the drive took it. A refusal keeps
// the drive's sense as the reason (ERROR_NOT_READY for a drive without a
// disk); a command that the drive does not know leaves ERROR_NOT_SUPPORTED.
BOOL SendUfiCommand(DriveHandle* drive, const BYTE* command, int direction, void* data, unsigned size);
