// The format of the disk in the floppy driver's drive, set for a command:
// the driver finds only double-sided formats by itself, and then reads the
// second side of a single-sided disk without an error, with bytes that are
// not the disk's.
#include "posix_floppy_geometry.h"

#include "posix_disk_kind.h"
#include "posix_errors.h"

#include <linux/fd.h>
#include <sys/ioctl.h>

namespace {

// Double density at 250 kbit/s with the gaps of a 720 KB format.
constexpr unsigned char kRate = 0x02;
constexpr unsigned char kGap = 0x2A;
constexpr unsigned char kSpecify1 = 0xDF;
constexpr unsigned char kFormatGap = 0x50;

}  // namespace

BOOL SetFloppyGeometry(DriveHandle* drive, DWORD heads, DWORD sectorsPerTrack)
{
    floppy_struct format = {};
    format.size = kFloppyTracks * heads * sectorsPerTrack;
    format.sect = sectorsPerTrack;
    format.head = heads;
    format.track = kFloppyTracks;
    format.gap = kGap;
    format.rate = kRate;
    format.spec1 = kSpecify1;
    format.fmt_gap = kFormatGap;
    if (ioctl(drive->fd, FDSETPRM, &format) != 0)
        return FailFromErrno();
    drive->geometrySet = true;
    return TRUE;
}

BOOL SetDriveGeometry(HANDLE volume, DWORD heads, DWORD sectorsPerTrack)
{
    DriveHandle* drive = FindDrive(volume);
    if (drive == nullptr)
        return Fail(ERROR_INVALID_HANDLE, FALSE);
    drive->mediaHeads = heads;
    if (!IsFloppyDevice(drive->fd))
        return Fail(ERROR_NOT_SUPPORTED, FALSE);
    return SetFloppyGeometry(drive, heads, sectorsPerTrack);
}
