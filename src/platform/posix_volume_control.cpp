// The volume control codes over POSIX: lock, dismount and unlock a drive.
#include "posix_disk_change.h"
#include "posix_disk_format.h"
#include "posix_disk_kind.h"
#include "posix_disk_presence.h"
#include "posix_drive_handle.h"
#include "posix_errors.h"
#include "posix_loop_files.h"
#include "posix_vwin32.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <linux/fd.h>
#include <linux/loop.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct flock WholeFileLock(short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

// Another holder refused the lock: a file system mounted from the device,
// or a program.
BOOL FailInUse(const DriveHandle* drive)
{
    struct stat status;
    const bool mounted = drive->blockDevice && fstat(drive->fd, &status) == 0 && IsMounted(status.st_rdev);
    return FailWithReason(ERROR_LOCK_VIOLATION,
                          drive->path + (mounted ? ": mounted; unmount it first" : ": in use by another program"));
}

// The drive's one descriptor opened again, with O_EXCL or without, in
// place of the old: the floppy driver formats a track only through the one
// open of its drive, so the lock cannot be a second open.
BOOL ReopenBlockDevice(DriveHandle* drive, int exclusive)
{
    const int fd = open(drive->path.c_str(), (drive->writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_DIRECT | exclusive);
    if (fd < 0)
        return errno == EBUSY ? FailInUse(drive) : FailWithErrno(drive->path, errno);
    struct stat opened, held;
    if (fstat(fd, &opened) != 0 || fstat(drive->fd, &held) != 0 || opened.st_rdev != held.st_rdev) {
        close(fd);
        return FailWithReason(ERROR_LOCK_VIOLATION, drive->path + ": changed while in use");
    }
    const bool replaced = dup3(fd, drive->fd, O_CLOEXEC) >= 0;
    const int error = errno;
    close(fd);
    return replaced ? TRUE : FailWithErrno(drive->path, error);
}

// Why a loop device over the image file could not be held: the error of its
// exclusive open.
std::string LoopHeldBecause(const std::string& loop, int error)
{
    struct stat status;
    if (error != EBUSY)
        return ", which cannot be checked (" + std::string(std::strerror(error)) + "); detach it first";
    if (stat(loop.c_str(), &status) == 0 && IsMounted(status.st_rdev))
        return ", which is mounted; unmount it first";
    return ", which is in use by another program";
}

// Every other loop device over the file is the same disk: each is held
// exclusively as long as the drive is, so that nothing mounts it meanwhile,
// and one that is mounted or held refuses the drive as it would refuse that
// device. file is the status of the file; the drive's own device is passed
// over. how names the file for the line ("the file behind").
BOOL HoldLoopDevicesOf(DriveHandle* drive, const struct stat& file, const std::string& how)
{
    struct stat own = {};
    if (drive->blockDevice && fstat(drive->fd, &own) != 0)
        return FailWithErrno(drive->path, errno);
    for (const std::string& loop : LoopDevicesOf(file)) {
        struct stat status;
        if (drive->blockDevice && stat(loop.c_str(), &status) == 0 && status.st_rdev == own.st_rdev)
            continue;
        const int fd = open(loop.c_str(), O_RDONLY | O_EXCL | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            ReleaseLoopDevices(drive);
            return FailWithReason(ERROR_LOCK_VIOLATION, drive->path + ": " + how + loop + LoopHeldBecause(loop, error));
        }
        drive->heldLoops.push_back(fd);
    }
    return TRUE;
}

// An image file: the loop devices over it.
BOOL HoldLoopDevices(DriveHandle* drive)
{
    struct stat status;
    if (fstat(drive->fd, &status) != 0)
        return FailWithErrno(drive->path, errno);
    return HoldLoopDevicesOf(drive, status, "the file behind ");
}

// A loop device: the others over its file, which the kernel names by its
// file system's device and its inode. Other block devices have no file.
BOOL HoldOtherLoopDevices(DriveHandle* drive)
{
    loop_info64 info = {};
    if (ioctl(drive->fd, LOOP_GET_STATUS64, &info) != 0)
        return TRUE;
    struct stat file = {};
    file.st_dev = static_cast<dev_t>(info.lo_device);
    file.st_ino = static_cast<ino_t>(info.lo_inode);
    return HoldLoopDevicesOf(drive, file, "its file is also behind ");
}

void UnlockFile(DriveHandle* drive)
{
    struct flock lock = WholeFileLock(F_UNLCK);
    fcntl(drive->fd, F_OFD_SETLK, &lock);
    flock(drive->fd, LOCK_UN);
}

// Exclusive use of the drive. A block device is refused while it is mounted
// or opened exclusively elsewhere; an image file while another program holds
// a lock on it, of either kind that Linux programs take.
BOOL LockVolume(DriveHandle* drive)
{
    if (drive->locked)
        return FailInUse(drive);
    if (drive->blockDevice) {
        if (!ReopenBlockDevice(drive, O_EXCL))
            return FALSE;
        if (!HoldOtherLoopDevices(drive)) {
            const DWORD error = GetLastError();
            ReopenBlockDevice(drive, 0);
            return Fail(error, FALSE);
        }
    } else {
        if (flock(drive->fd, LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? FailInUse(drive) : FailWithErrno(drive->path, errno);
        struct flock lock = WholeFileLock(drive->writable ? F_WRLCK : F_RDLCK);
        if (fcntl(drive->fd, F_OFD_SETLK, &lock) != 0) {
            const int error = errno;
            flock(drive->fd, LOCK_UN);
            return error == EAGAIN || error == EACCES ? FailInUse(drive) : FailWithErrno(drive->path, error);
        }
        if (!HoldLoopDevices(drive)) {
            UnlockFile(drive);
            return FALSE;
        }
    }
    drive->locked = true;
    return TRUE;
}

BOOL UnlockVolume(DriveHandle* drive)
{
    if (!drive->locked)
        return Fail(ERROR_NOT_LOCKED, FALSE);
    ReleaseLoopDevices(drive);
    drive->locked = false;
    if (drive->blockDevice)
        return ReopenBlockDevice(drive, 0);
    UnlockFile(drive);
    return TRUE;
}

// Writes out what was written, so that a file system mounted afterwards,
// or the disk opened again, reads the medium: fsync for what the kernel
// holds of an image file and for a device's own write cache, and FDFLUSH for
// the floppy driver's track buffer, which lies below the block layer and
// which fsync does not reach (FDFMTEND after a format, which does the same
// and ends the format). Both are tried whatever became of the other, and
// the writes count as out only once both succeeded. Block devices are
// written with O_DIRECT, which bypasses the page cache and drops the cached
// pages of every range it writes, so no other copy of the kernel's is left.
// After reads alone there is nothing to do.
BOOL FlushDrive(DriveHandle* drive)
{
    if (!drive->written)
        return TRUE;
    int error = fsync(drive->fd) != 0 ? errno : 0;
    const unsigned long flush = drive->formatBegun ? FDFMTEND : FDFLUSH;
    if (IsFloppyDevice(drive->fd) && ioctl(drive->fd, flush) != 0 && error == 0)
        error = errno;
    RereadFormattedCapacity(drive);
    if (error != 0)
        return Fail(ErrorFromErrno(error), FALSE);
    drive->written = false;
    drive->formatBegun = false;
    return TRUE;
}

}  // namespace

// A drive's handle, or a stream's (StreamHandle), whose file goes to the disk.
BOOL FlushFileBuffers(HANDLE handle)
{
    DriveHandle* drive = FindDrive(handle);
    if (drive != nullptr) {
            return FlushDrive(drive);
    }
    const int fd = StreamDescriptor(handle);
    if (fd < 0)
        return Fail(ERROR_INVALID_HANDLE, FALSE);
    return fsync(fd) == 0 ? TRUE : FailFromErrno();
}

BOOL DeviceIoControl(HANDLE handle, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned, LPOVERLAPPED overlapped)
{
    if (IsVwin32Handle(handle))
        return ControlVwin32(handle, code, in, inSize, out, outSize, returned, overlapped);
    DriveHandle* drive = FindDrive(handle);
    if (drive == nullptr)
        return Fail(ERROR_INVALID_HANDLE, FALSE);
    if (returned != nullptr)
        *returned = 0;
    switch (code) {
    case FSCTL_LOCK_VOLUME:
        return LockVolume(drive);
    case FSCTL_UNLOCK_VOLUME:
        return UnlockVolume(drive);
    case FSCTL_DISMOUNT_VOLUME:
        return FlushDrive(drive);
    case IOCTL_DISK_FORMAT_TRACKS:
        return FormatTracks(drive, in, inSize);
    case IOCTL_DISK_CHECK_VERIFY:
        return CheckDiskPresent(drive);
    case IOCTL_STORAGE_CHECK_VERIFY:
        return CheckDiskInDrive(drive);
    default:
        return Fail(ERROR_INVALID_FUNCTION, FALSE);
    }
}
