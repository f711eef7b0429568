// The file services over POSIX: each transfer moves its bytes at the
// handle's recorded position with one pread or pwrite, with the requests to
// stop held until it is done.
#include "posix_drive_handle.h"
#include "posix_errors.h"

#include <cstdint>
#include <cstring>

#include <unistd.h>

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
        return Fail(drive->writeRefusal, FALSE);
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
