// What tells one file or disk from every other. A loop device and the file
// behind it are one disk, so a loop device has that file's identity: a
// command that compares the two finds them the same, whichever of the two
// names the drive and which the file.
#include "posix_disk_kind.h"
#include "posix_drive_handle.h"
#include "posix_errors.h"
#include "posix_file_kind.h"

#include <cstdint>

#include <linux/loop.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// The device and inode of the file behind a bound loop device.
bool LoopBackingFile(int fd, const struct stat& status, uint64_t& device, uint64_t& inode)
{
    loop_info64 info = {};
    if (!S_ISBLK(status.st_mode) || major(status.st_rdev) != LOOP_MAJOR || ioctl(fd, LOOP_GET_STATUS64, &info) != 0)
        return false;
    device = info.lo_device;
    inode = info.lo_inode;
    return true;
}

}  // namespace

DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh)
{
    DriveHandle* drive = FindDrive(handle);
    if (drive == nullptr)
        return Fail(ERROR_INVALID_HANDLE, INVALID_FILE_SIZE);
    struct stat status;
    uint64_t bytes = 0;
    if (fstat(drive->fd, &status) != 0 || (S_ISBLK(status.st_mode) && !BlockDeviceBytes(drive->fd, bytes))) {
        FailFromErrno();
        return INVALID_FILE_SIZE;
    }
    if (!S_ISBLK(status.st_mode))
        bytes = static_cast<uint64_t>(status.st_size);
    if (sizeHigh != nullptr)
        *sizeHigh = static_cast<DWORD>(bytes >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(bytes);
}

BOOL GetFileInformationByHandle(HANDLE handle, BY_HANDLE_FILE_INFORMATION* information)
{
    DriveHandle* drive = FindDrive(handle);
    if (drive == nullptr)
        return Fail(ERROR_INVALID_HANDLE, FALSE);
    struct stat status;
    if (fstat(drive->fd, &status) != 0)
        return FailFromErrno();
    uint64_t device = status.st_dev;
    uint64_t inode = status.st_ino;
    LoopBackingFile(drive->fd, status, device, inode);
    *information = {};
    information->dwFileAttributes = AttributesOf(status);
    information->dwVolumeSerialNumber = static_cast<DWORD>(device);
    information->nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(status.st_size) >> 32);
    information->nFileSizeLow = static_cast<DWORD>(status.st_size);
    information->nNumberOfLinks = static_cast<DWORD>(status.st_nlink);
    information->nFileIndexHigh = static_cast<DWORD>(inode >> 32);
    information->nFileIndexLow = static_cast<DWORD>(inode);
    return TRUE;
}
