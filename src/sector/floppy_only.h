// What both devices refuse before a disk is written: anything but a floppy
// disk, so that a drive letter that names a hard disk or a USB stick is
// never overwritten.
#pragma once

#include "../platform/windows_api.h"

// Refuses the drive as no floppy drive: keeps the reason, "E: is not a
// floppy drive", and returns the error value of the refusal.
DWORD RefuseAsNoFloppyDrive(BYTE drive);

// Refuses, as the two above, a drive whose parameters from DOS (INT 21h
// 440Dh minor 60h) are not those of a floppy drive, or whose disk is larger
// than a floppy; 0 for a floppy disk.
DWORD RefuseByDeviceParameters(const DEVICEPARAMS& parameters, BYTE drive);

// The sectors of the disk that DOS's device parameters describe: the 16-bit
// count, or where that is 0 the 32-bit one.
uint32_t DeviceParameterSectors(const DEVICEPARAMS& parameters);

// 0 for a disk of at most that many bytes; otherwise keeps the reason, "E:
// 16013942784 bytes, too large for a floppy disk", and returns the error
// value of the refusal.
DWORD RefuseLargerThanAFloppy(BYTE drive, int64_t bytes);
