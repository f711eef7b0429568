// The Windows 95/98/Me family's device: MS-DOS absolute disk reads and
// writes through the VWIN32 system device, each inside a lock of the
// logical volume.
#pragma once

#include "sector_device.h"

class Vwin32SectorDevice : public SectorDevice {
public:
    HANDLE Open(int drive, DWORD access) override;
    BOOL Close(HANDLE handle) override;
    BOOL WriteSector(HANDLE handle, int drive, DWORD sector, const BYTE* buffer) override;
    BOOL ReadSector(HANDLE handle, int drive, DWORD sector, BYTE* buffer) override;
    BOOL WriteSectors(HANDLE handle, int drive, DWORD first, DWORD count, const BYTE* buffer) override;
    BOOL ReadSectors(HANDLE handle, int drive, DWORD first, DWORD count, BYTE* buffer) override;
    void SetMediaGeometry(HANDLE handle, int drive, DWORD heads, DWORD sectorsPerTrack) override;
    DWORD DiskSectors(HANDLE handle, int drive) override;
    BOOL DiskPresent(HANDLE handle, int drive) override;
    BOOL FormatTrack(HANDLE handle, int drive, DWORD cylinder, DWORD head, const DiskFormat& format) override;
    DiskPresence DiskInDrive(int drive) override;
};

// What the device gives DOS for a format: the parameters of the disk that
// it makes (minor 40h), with its BIOS parameter block as MSX-DOS writes it
// (two sectors a cluster, 112 root entries) and each track's layout,
// sectors 1 to the last of 512 bytes; and the track side to format and
// verify (minor 42h).
FORMATDEVICEPARAMS ParametersOfFormat(const DiskFormat& format);
FVBLOCK FormatTrackBlock(DWORD cylinder, DWORD head);

// The error value of DOS's answer to the status call of minor 42h: 0 when
// the drive can format the layout set, ERROR_NOT_READY without a disk,
// ERROR_NOT_SUPPORTED for any other answer.
DWORD LayoutStatusError(BYTE answer);
