// The Windows NT family's device: the volume of the drive letter, locked from
// Open to Close and moved through with the ordinary file services.
#pragma once

#include "sector_device.h"

#include <cstdint>

class VolumeSectorDevice : public SectorDevice {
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

    // Sends a volume control code without buffers: 0, or the last-error value.
    DWORD SendFsctl(HANDLE handle, DWORD code);
};
