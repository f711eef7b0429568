// The one seam between the commands and the disk: open a floppy drive,
// move 512-byte sectors by number, one or a track side of them at a time,
// close it again.
#pragma once

#include "../platform/windows_api.h"

#include <cstddef>

constexpr DWORD kSectorSize = 512;
// A track side of a 720 KB disk: the most sectors one device call moves.
constexpr DWORD kTrackSectors = 9;
// Every MSX disk has 80 tracks on each side it uses.
constexpr DWORD kTracks = 80;

// What a format lays on each track side, and the disk that it makes as
// DOS describes it: double density, 512-byte sectors numbered from 1.
struct DiskFormat {
    DWORD heads;
    DWORD sectorsPerTrack;
    BYTE mediaDescriptor;
    DWORD sectorsPerFat;
};

// Whether a disk is in a drive, as far as the drive tells it. Changed: a
// disk is in, and it went out and came in since the drive was last asked,
// as a drive's change line keeps it until the disk is read.
enum class DiskPresence { Untold, Absent, Present, Changed };

class SectorDevice {
public:
    virtual ~SectorDevice() = default;
    // Returns the disk handle, or null with the failed step's last-error value.
    virtual HANDLE Open(int drive, DWORD access) = 0;
    // Releases what Open acquired, after writing out what the system still
    // holds of the disk; a null handle does nothing. Returns FALSE when that
    // could not be written out, so that what was written is not on the disk.
    virtual BOOL Close(HANDLE handle) = 0;
    virtual BOOL WriteSector(HANDLE handle, int drive, DWORD sector, const BYTE* buffer) = 0;
    virtual BOOL ReadSector(HANDLE handle, int drive, DWORD sector, BYTE* buffer) = 0;
    // Move count sectors from first on (count at most kTrackSectors) in one
    // call to the system: a drive passes a whole track under its head in one
    // turn. A call that moves fewer than all of them has failed; which of
    // them failed only single sectors tell.
    virtual BOOL WriteSectors(HANDLE handle, int drive, DWORD first, DWORD count, const BYTE* buffer) = 0;
    virtual BOOL ReadSectors(HANDLE handle, int drive, DWORD first, DWORD count, BYTE* buffer) = 0;
    // From then on the sector numbers are those of a disk of that many heads
    // and sectors per track, 80 tracks: the device puts each sector where
    // such a disk has it, whatever numbering the system uses for the disk
    // in the drive (see disk_numbering.h).
    virtual void SetMediaGeometry(HANDLE handle, int drive, DWORD heads, DWORD sectorsPerTrack) = 0;
    // The sectors of the disk in the drive, as the system tells them (the
    // disk's geometry, or the size of the device or image behind the
    // drive); 0 where it cannot tell.
    virtual DWORD DiskSectors(HANDLE handle, int drive) = 0;
    // Whether the drive still holds its disk, as the system tells it: the
    // medium there, the device still connected, a size that is not zero.
    // Asked after a transfer failed, whose error alone does not tell a bad
    // sector from a disk taken out or a drive unplugged; TRUE where the
    // system cannot tell.
    virtual BOOL DiskPresent(HANDLE handle, int drive) = 0;
    // Formats one track side of the disk, which loses all it held there. A
    // format begins with cylinder 0, head 0, where the device first sets the
    // drive up for the format (and refuses one the drive says it cannot
    // make, with ERROR_NOT_SUPPORTED); then the other track sides follow in
    // order.
    virtual BOOL FormatTrack(HANDLE handle, int drive, DWORD cylinder, DWORD head, const DiskFormat& format) = 0;
    // Whether a disk is in the drive, asked of the drive alone with the disk
    // closed, so that a run of disks sees one go out and the next come in.
    // Untold where the drive does not tell it (an image file, a loop device).
    virtual DiskPresence DiskInDrive(int) { return DiskPresence::Untold; }
};

extern SectorDevice* g_sectorDevice;
extern HANDLE g_diskHandle;

// Transfers on g_diskHandle through g_sectorDevice: 0 on success, 1 on failure.
int ReadDiskSector(BYTE* buffer, BYTE drive, DWORD sector);
int WriteDiskSector(const BYTE* buffer, BYTE drive, DWORD sector);
