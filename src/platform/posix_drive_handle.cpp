/*
 * Keeps the registry of open drive handles as a set of DriveHandle pointers, so that every HANDLE
 * is checked against it before use; creating, finding and releasing a drive all go through that
 * set. Stream handles are encoded apart, as a descriptor plus one kept at or below
 * kMaxStreamHandle. CloseHandle passes vwin32 handles on and releases drives.
 */
#include "posix_drive_handle.h"

#include "posix_errors.h"
#include "posix_vwin32.h"
#include "windows_api.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

#include <linux/fd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

std::set<DriveHandle*> g_drives;

// Above every file descriptor, below every address of a registered drive.
constexpr intptr_t kMaxStreamHandle = 1 << 24;

}  // namespace

DriveHandle* RegisterDrive(const std::string& path)
{
    auto* drive = new DriveHandle;
    drive->path = path;
    g_drives.insert(drive);
    return drive;
}

DriveHandle* FindDrive(HANDLE handle)
{
    auto found = g_drives.find(static_cast<DriveHandle*>(handle));
    return found != g_drives.end() ? *found : nullptr;
}

int StreamDescriptor(HANDLE handle)
{
    const intptr_t value = reinterpret_cast<intptr_t>(handle);
    // Handles 1 through 2^24 map to descriptors 0 through 2^24-1; null, negative and larger values
    // give -1. Example: handle 3 gives descriptor 2.
    return value > 0 && value <= kMaxStreamHandle ? static_cast<int>(value - 1) : -1;
}

HANDLE StreamHandle(std::FILE* stream)
{
    // Descriptor 0 becomes handle 1, so no stream handle is null.
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fileno(stream) + 1));
}

void ReleaseLoopDevices(DriveHandle* drive)
{
    for (int loop : drive->heldLoops)
        close(loop);
    drive->heldLoops.clear();
}

void ReleaseDrive(DriveHandle* drive)
{
    // Cleared before the descriptor is closed, since the ioctl needs it open.
    if (drive->geometrySet)
        ioctl(drive->fd, FDCLRPRM);
    ReleaseLoopDevices(drive);
    if (drive->fd >= 0)
        close(drive->fd);
    std::free(drive->bounce);
    // Erased from the set before delete, so FindDrive never returns the freed pointer.
    g_drives.erase(drive);
    delete drive;
}

BOOL CloseHandle(HANDLE handle)
{
    if (IsVwin32Handle(handle))
        return CloseVwin32(handle);
    // Any value outside the registry, a stream handle included, fails with ERROR_INVALID_HANDLE.
    DriveHandle* drive = FindDrive(handle);
    if (drive == nullptr)
        return Fail(ERROR_INVALID_HANDLE, FALSE);
    ReleaseDrive(drive);
    return TRUE;
}
