// Drives and files over POSIX: "\\.\X:" opens the block device or image file
// behind drive X, any other name the file of that path; the volume control
// codes lock, dismount and unlock a drive, and the file services move bytes
// at the handle's position.
#include "posix_drive.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include <fcntl.h>
#include <linux/fd.h>
#include <linux/fs.h>
#include <linux/major.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// One page: O_DIRECT transfers need memory aligned to the device's blocks.
constexpr size_t kBounceSize = 4096;
// The largest floppy disk, 2.88 MB. A larger block device is some other
// disk, which a slip of one letter in its name must never overwrite.
constexpr uint64_t kLargestFloppyBytes = 5760 * 512;

struct DriveHandle {
    std::string path;
    int fd = -1;
    int exclusiveFd = -1;  // block device: the O_EXCL open that holds the lock
    bool blockDevice = false;
    bool writable = false;
    bool locked = false;
    bool written = false;  // since the last dismount
    off_t position = 0;  // -1 after a failed seek
    off_t imageSize = 0;  // image file: the size of the disk it stands for
    void* bounce = nullptr;
};

std::set<DriveHandle*> g_drives;
Vwin32StandIn* g_vwin32StandIn = nullptr;
std::set<HANDLE> g_vwin32Handles;
std::string g_openFailure;

DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case ENOENT: case ENOTDIR: case ENODEV:
        return ERROR_FILE_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case ENOMEDIUM: case ENXIO:
        return ERROR_NOT_READY;
    case EBUSY: case EWOULDBLOCK:
        return ERROR_LOCK_VIOLATION;
    case EIO: case ENODATA: case EILSEQ: case EBADMSG:
        return ERROR_CRC;
    case ENOSPC: case EINVAL: case EOVERFLOW:
        return ERROR_SECTOR_NOT_FOUND;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_GEN_FAILURE;
    }
}

template <typename Result>
Result Fail(DWORD error, Result result)
{
    SetLastError(error);
    return result;
}

BOOL FailFromErrno() { return Fail(ErrorFromErrno(errno), FALSE); }

// A failed open or lock: keeps its reason and sets its error value.
BOOL FailWithReason(DWORD error, const std::string& reason)
{
    KeepOpenFailure(reason);
    return Fail(error, FALSE);
}

// The reason in the system's words, as dd and mkfs.fat give it.
std::string ErrnoReason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

BOOL FailWithErrno(const std::string& path, int error)
{
    return FailWithReason(ErrorFromErrno(error), ErrnoReason(path, error));
}

bool IsVwin32Name(LPCSTR name) { return strcasecmp(name, "\\\\.\\vwin32") == 0; }

bool IsDeviceName(LPCSTR name) { return std::strncmp(name, "\\\\.\\", 4) == 0; }

DWORD AttributesOf(const struct stat& status)
{
    return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

DriveHandle* FindDrive(HANDLE handle)
{
    auto found = g_drives.find(static_cast<DriveHandle*>(handle));
    return found != g_drives.end() ? *found : nullptr;
}

void ReleaseDrive(DriveHandle* drive)
{
    if (drive->exclusiveFd >= 0)
        close(drive->exclusiveFd);
    if (drive->fd >= 0)
        close(drive->fd);
    std::free(drive->bounce);
    g_drives.erase(drive);
    delete drive;
}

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

// Opens the path behind a drive, or any other path with O_NONBLOCK, so that a
// FIFO does not wait for a writer. A drive that refuses write access opens
// for reading only, as a write-protected floppy does on Windows, and each
// write then fails with ERROR_WRITE_PROTECT.
HANDLE OpenPath(const std::string& path, DWORD access, bool isDrive)
{
    auto* drive = new DriveHandle;
    g_drives.insert(drive);
    drive->path = path;
    drive->writable = (access & GENERIC_WRITE) != 0;
    const int flags = O_CLOEXEC | (isDrive ? 0 : O_NONBLOCK);
    drive->fd = open(path.c_str(), (drive->writable ? O_RDWR : O_RDONLY) | flags);
    if (drive->fd < 0 && drive->writable && isDrive && RefusesWriting(errno)) {
        drive->writable = false;
        drive->fd = open(path.c_str(), O_RDONLY | flags);
    }
    struct stat status;
    if (drive->fd < 0 || fstat(drive->fd, &status) != 0)
        return AbandonOpenWithErrno(drive, errno);
    drive->blockDevice = S_ISBLK(status.st_mode);
    drive->imageSize = status.st_size;
    if (drive->blockDevice) {
        uint64_t bytes = 0;
        if (isDrive && ioctl(drive->fd, BLKGETSIZE64, &bytes) == 0 && bytes > kLargestFloppyBytes)
            return AbandonOpen(drive, ERROR_NOT_SUPPORTED,
                               path + ": " + std::to_string(bytes) + " bytes, too large for a floppy disk");
        // Block devices other than the floppy driver open for writing when
        // they are read-only, and say so when asked.
        int readOnly = 0;
        if (drive->writable && ioctl(drive->fd, BLKROGET, &readOnly) == 0 && readOnly != 0)
            drive->writable = false;
        // Past the page cache, so that every sector write is on the device,
        // or reported as failed, before WriteFile returns, and a read fails
        // only for the sector that cannot be read.
        const int statusFlags = fcntl(drive->fd, F_GETFL);
        if (statusFlags < 0 || fcntl(drive->fd, F_SETFL, statusFlags | O_DIRECT) != 0)
            return AbandonOpenWithErrno(drive, errno);
    }
    if (posix_memalign(&drive->bounce, kBounceSize, kBounceSize) != 0) {
        drive->bounce = nullptr;
        return AbandonOpenWithErrno(drive, ENOMEM);
    }
    return drive;
}

struct flock WholeFileLock(short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

// Whether a file system is mounted from the block device.
bool IsMounted(dev_t device)
{
    std::FILE* table = std::fopen("/proc/self/mountinfo", "re");
    if (table == nullptr)
        return false;
    bool mounted = false;
    char* line = nullptr;
    size_t capacity = 0;
    while (!mounted && getline(&line, &capacity, table) > 0) {
        unsigned mountedMajor = 0;
        unsigned mountedMinor = 0;
        mounted = std::sscanf(line, "%*s %*s %u:%u", &mountedMajor, &mountedMinor) == 2
            && makedev(mountedMajor, mountedMinor) == device;
    }
    std::free(line);
    std::fclose(table);
    return mounted;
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

// Exclusive use of the drive. A block device is refused while it is mounted
// or opened exclusively elsewhere; an image file while another program holds
// a lock on it, of either kind that Linux programs take.
BOOL LockVolume(DriveHandle* drive)
{
    if (drive->locked)
        return FailInUse(drive);
    if (drive->blockDevice) {
        drive->exclusiveFd = open(drive->path.c_str(), O_RDONLY | O_EXCL | O_CLOEXEC);
        if (drive->exclusiveFd < 0)
            return errno == EBUSY ? FailInUse(drive) : FailWithErrno(drive->path, errno);
    } else {
        if (flock(drive->fd, LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? FailInUse(drive) : FailWithErrno(drive->path, errno);
        struct flock lock = WholeFileLock(drive->writable ? F_WRLCK : F_RDLCK);
        if (fcntl(drive->fd, F_OFD_SETLK, &lock) != 0) {
            const int error = errno;
            flock(drive->fd, LOCK_UN);
            return error == EAGAIN || error == EACCES ? FailInUse(drive) : FailWithErrno(drive->path, error);
        }
    }
    drive->locked = true;
    return TRUE;
}

BOOL UnlockVolume(DriveHandle* drive)
{
    if (!drive->locked)
        return Fail(ERROR_NOT_LOCKED, FALSE);
    if (drive->blockDevice) {
        close(drive->exclusiveFd);
        drive->exclusiveFd = -1;
    } else {
        struct flock lock = WholeFileLock(F_UNLCK);
        fcntl(drive->fd, F_OFD_SETLK, &lock);
        flock(drive->fd, LOCK_UN);
    }
    drive->locked = false;
    return TRUE;
}

bool IsFloppyDrive(const DriveHandle* drive)
{
    struct stat status;
    return drive->blockDevice && fstat(drive->fd, &status) == 0 && major(status.st_rdev) == FLOPPY_MAJOR;
}

// Writes out what was written and drops what the kernel holds of a block
// device, so that a file system mounted afterwards, or the disk opened again,
// reads the medium: the block layer's cache and the floppy driver's own
// track buffer below it. After reads alone there is nothing to do.
BOOL DismountVolume(DriveHandle* drive)
{
    if (!drive->written)
        return TRUE;
    drive->written = false;
    if (fsync(drive->fd) != 0)
        return FailFromErrno();
    if (IsFloppyDrive(drive) && ioctl(drive->fd, FDFLUSH) != 0)
        return FailFromErrno();
    if (drive->blockDevice && ioctl(drive->fd, BLKFLSBUF, 0) != 0)
        return FailFromErrno();
    return TRUE;
}

}  // namespace

void KeepOpenFailure(const std::string& reason) { g_openFailure = reason; }

const char* DescribeOpenFailure(DWORD) { return g_openFailure.c_str(); }

void InstallVwin32StandIn(Vwin32StandIn* standIn)
{
    g_vwin32StandIn = standIn;
    g_vwin32Handles.clear();
}

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creation, DWORD flags, HANDLE templateFile)
{
    if (name == nullptr)
        return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    if (!IsDeviceName(name))
        return OpenPath(name, access, false);
    if (IsVwin32Name(name)) {
        if (g_vwin32StandIn == nullptr)
            return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
        HANDLE handle = g_vwin32StandIn->Create(access, shareMode, security, creation, flags, templateFile);
        if (handle != INVALID_HANDLE_VALUE)
            g_vwin32Handles.insert(handle);
        return handle;
    }
    const std::string path = DrivePathOf(name);
    if (path.empty())
        return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    return OpenPath(path, access, true);
}

BOOL GetFileInformationByHandle(HANDLE handle, BY_HANDLE_FILE_INFORMATION* information)
{
    DriveHandle* drive = FindDrive(handle);
    if (drive == nullptr)
        return Fail(ERROR_INVALID_HANDLE, FALSE);
    struct stat status;
    if (fstat(drive->fd, &status) != 0)
        return FailFromErrno();
    *information = {};
    information->dwFileAttributes = AttributesOf(status);
    information->dwVolumeSerialNumber = static_cast<DWORD>(status.st_dev);
    information->nFileSizeHigh = static_cast<DWORD>(static_cast<uint64_t>(status.st_size) >> 32);
    information->nFileSizeLow = static_cast<DWORD>(status.st_size);
    information->nNumberOfLinks = static_cast<DWORD>(status.st_nlink);
    information->nFileIndexHigh = static_cast<DWORD>(static_cast<uint64_t>(status.st_ino) >> 32);
    information->nFileIndexLow = static_cast<DWORD>(status.st_ino);
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR name)
{
    struct stat status;
    if (stat(name, &status) != 0)
        return Fail(ErrorFromErrno(errno), INVALID_FILE_ATTRIBUTES);
    return AttributesOf(status);
}

BOOL CloseHandle(HANDLE handle)
{
    if (g_vwin32Handles.erase(handle) != 0)
        return g_vwin32StandIn->Close(handle);
    DriveHandle* drive = FindDrive(handle);
    if (drive == nullptr)
        return Fail(ERROR_INVALID_HANDLE, FALSE);
    ReleaseDrive(drive);
    return TRUE;
}

BOOL DeviceIoControl(HANDLE handle, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned, LPOVERLAPPED overlapped)
{
    if (g_vwin32Handles.count(handle) != 0)
        return g_vwin32StandIn->Control(handle, code, in, inSize, out, outSize, returned, overlapped);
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
        return DismountVolume(drive);
    default:
        return Fail(ERROR_INVALID_FUNCTION, FALSE);
    }
}

// The position is only recorded: each transfer moves its bytes there with
// one pread or pwrite, one system call. The devices place every transfer
// from the start of the disk, so that is the one method there is. A seek that
// fails leaves no valid position, so that the next transfer fails instead of
// moving bytes at a position that was not asked for.
DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method)
{
    DriveHandle* drive = FindDrive(handle);
    if (drive == nullptr)
        return Fail(ERROR_INVALID_HANDLE, INVALID_SET_FILE_POINTER);
    const off_t offset = distanceHigh != nullptr
        ? static_cast<off_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32)
                             | static_cast<uint32_t>(distance))
        : static_cast<off_t>(distance);
    const off_t position = method == FILE_BEGIN && offset >= 0 ? offset : -1;
    drive->position = position;
    if (method != FILE_BEGIN)
        return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    if (position < 0)
        return Fail(ERROR_NEGATIVE_SEEK, INVALID_SET_FILE_POINTER);
    if (distanceHigh != nullptr)
        *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(position) >> 32);
    return static_cast<DWORD>(position);
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD size, LPDWORD moved, LPOVERLAPPED)
{
    DriveHandle* drive = FindDrive(handle);
    if (moved != nullptr)
        *moved = 0;
    if (drive == nullptr)
        return Fail(ERROR_INVALID_HANDLE, FALSE);
    if (drive->position < 0)
        return Fail(ERROR_SECTOR_NOT_FOUND, FALSE);
    if (size > kBounceSize)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    // What the device reports as read without filling it stays as the
    // caller's buffer had it, as when the device fills that buffer itself:
    // never the bytes of an earlier transfer.
    std::memcpy(drive->bounce, buffer, size);
    const ssize_t count = pread(drive->fd, drive->bounce, size, drive->position);
    if (count < 0)
        return FailFromErrno();
    std::memcpy(buffer, drive->bounce, static_cast<size_t>(count));
    drive->position += count;
    if (moved != nullptr)
        *moved = static_cast<DWORD>(count);
    return TRUE;
}

// An image file stands for a disk, which does not grow: a write past its end
// fails as it would past the last sector of a real disk.
BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD size, LPDWORD moved, LPOVERLAPPED)
{
    DriveHandle* drive = FindDrive(handle);
    if (moved != nullptr)
        *moved = 0;
    if (drive == nullptr)
        return Fail(ERROR_INVALID_HANDLE, FALSE);
    if (!drive->writable)
        return Fail(ERROR_WRITE_PROTECT, FALSE);
    if (drive->position < 0)
        return Fail(ERROR_SECTOR_NOT_FOUND, FALSE);
    if (size > kBounceSize)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!drive->blockDevice && drive->position + static_cast<off_t>(size) > drive->imageSize)
        return Fail(ERROR_SECTOR_NOT_FOUND, FALSE);
    std::memcpy(drive->bounce, buffer, size);
    const ssize_t count = pwrite(drive->fd, drive->bounce, size, drive->position);
    if (count < 0)
        return FailFromErrno();
    drive->written = true;
    drive->position += count;
    if (moved != nullptr)
        *moved = static_cast<DWORD>(count);
    return TRUE;
}
