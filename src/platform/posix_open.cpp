// Opening over POSIX: "\\.\X:" opens the block device or image file behind
// drive X, any other name the file of that path.
#include "posix_disk_kind.h"
#include "posix_drive_handle.h"
#include "posix_drive_names.h"
#include "posix_errors.h"
#include "posix_vwin32.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// After the reason a drive that is not there did not open: a user who
// expected /dev/fd0 may have a USB floppy drive, which is another device.
constexpr char kHowDrivesAreNamed[] = "; a drive is A: to Z: (VLDK_DRIVE_A..Z) or a device (/dev/sdb)";

bool IsVwin32Name(LPCSTR name) { return strcasecmp(name, "\\\\.\\vwin32") == 0; }

bool IsDeviceName(LPCSTR name) { return std::strncmp(name, "\\\\.\\", 4) == 0; }

// Gives up an open: releases what it took, keeps the reason, sets the error.
HANDLE AbandonOpen(DriveHandle* drive, DWORD error, const std::string& reason)
{
    ReleaseDrive(drive);
    FailWithReason(error, reason);
    return INVALID_HANDLE_VALUE;
}

HANDLE AbandonOpenWithErrno(DriveHandle* drive, int error)
{
    return AbandonOpen(drive, ErrorFromErrno(error), ErrnoReason(drive->path, error));
}

// Write access that a disk refuses: the floppy driver's for a
// write-protected disk, a file's or a device node's by its permissions.
bool RefusesWriting(int error) { return error == EROFS || error == EACCES || error == EPERM; }

// A drive is a block device or an image file: anything else (a character
// device such as /dev/null, a pipe, a socket, a folder) is refused before
// it is opened, since opening some of them has effects of its own.
bool IsDiskFile(const struct stat& status) { return S_ISREG(status.st_mode) || S_ISBLK(status.st_mode); }

// Opens the path behind a drive, or any other path with O_NONBLOCK, so that a
// FIFO does not wait for a writer. A drive that refuses write access opens
// for reading only, as a write-protected floppy does on Windows, and each
// write then fails with ERROR_WRITE_PROTECT, or with ERROR_ACCESS_DENIED
// where only the user's permission is missing.
HANDLE OpenPath(const std::string& path, DWORD access, bool isDrive)
{
    struct stat named;
    const bool exists = stat(path.c_str(), &named) == 0;
    if (isDrive && exists && !IsDiskFile(named)) {
        FailWithReason(ERROR_NOT_SUPPORTED, path + ": not a disk");
        return INVALID_HANDLE_VALUE;
    }
    DriveHandle* drive = RegisterDrive(path);
    drive->writable = (access & GENERIC_WRITE) != 0;
    const int flags = O_CLOEXEC | (isDrive ? 0 : O_NONBLOCK);
    drive->fd = open(path.c_str(), (drive->writable ? O_RDWR : O_RDONLY) | flags);
    if (drive->fd < 0 && drive->writable && isDrive && RefusesWriting(errno)) {
        drive->writable = false;
        drive->writeRefusal = errno == EROFS ? ERROR_WRITE_PROTECT : ERROR_ACCESS_DENIED;
        drive->fd = open(path.c_str(), O_RDONLY | flags);
    }
    struct stat status;
    if (drive->fd < 0 && isDrive && errno == ENOENT)
        return AbandonOpen(drive, ERROR_FILE_NOT_FOUND, ErrnoReason(path, ENOENT) + kHowDrivesAreNamed);
    if (drive->fd < 0 || fstat(drive->fd, &status) != 0)
        return AbandonOpenWithErrno(drive, errno);
    // The name may have been given to another file between the look and the
    // open: the drive opened is the one that was looked at, or none.
    if (isDrive && (!exists || status.st_dev != named.st_dev || status.st_ino != named.st_ino))
        return AbandonOpen(drive, ERROR_NOT_SUPPORTED, path + ": changed while it was opened");
    drive->blockDevice = S_ISBLK(status.st_mode);
    drive->imageSize = status.st_size;
    if (drive->blockDevice) {
        const std::string notADrive = isDrive ? WhyNotADrive(KindOfBlockDevice(drive->fd)) : "";
        if (!notADrive.empty())
            return AbandonOpen(drive, ERROR_NOT_SUPPORTED, path + ": " + notADrive);
        // Block devices other than the floppy driver open for writing when
        // they are read-only, and say so when asked.
        if (drive->writable && IsReadOnlyBlockDevice(drive->fd)) {
            drive->writable = false;
            drive->writeRefusal = ERROR_WRITE_PROTECT;
        }
        // Past the page cache, so that every sector write is on the device,
        // or reported as failed, before WriteFile returns, and a read fails
        // only for the sector that cannot be read.
        const int statusFlags = fcntl(drive->fd, F_GETFL);
        if (statusFlags < 0 || fcntl(drive->fd, F_SETFL, statusFlags | O_DIRECT) != 0)
            return AbandonOpenWithErrno(drive, errno);
    }
    if (posix_memalign(&drive->bounce, kBounceAlignment, kBounceSize) != 0) {
        drive->bounce = nullptr;
        return AbandonOpenWithErrno(drive, ENOMEM);
    }
    return drive;
}

}  // namespace

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creation, DWORD flags, HANDLE templateFile)
{
    if (name == nullptr)
        return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    if (!IsDeviceName(name))
        return OpenPath(name, access, false);
    if (IsVwin32Name(name))
        return CreateVwin32(access, shareMode, security, creation, flags, templateFile);
    const std::string path = DrivePathOf(name);
    if (path.empty())
        return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    return OpenPath(path, access, true);
}
