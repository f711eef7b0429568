/*
 * Translates errno values into Windows error values and keeps one reason string for the last
 * failed open or lock. The Fail helpers set the last-error value and return FALSE. FailWithReason
 * also stores the reason, and DescribeOpenFailure hands it back whatever error value it is given.
 */
#include "posix_errors.h"

#include "windows_api.h"

#include <cerrno>
#include <cstring>

namespace {

// There is one string for the whole process, not one per thread, and each KeepOpenFailure
// overwrites it.
std::string g_openFailure;

}  // namespace

DWORD ErrorFromErrno(int error)
{
    // Any errno not listed becomes ERROR_GEN_FAILURE; EINVAL, ENOSPC and EOVERFLOW all become
    // ERROR_SECTOR_NOT_FOUND.
    switch (error) {
    case ENOENT: case ENOTDIR:
        return ERROR_FILE_NOT_FOUND;
    case ENODEV:
        return ERROR_DEV_NOT_EXIST;
    case ENOTCONN:
        return ERROR_DEVICE_NOT_CONNECTED;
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
    case EEXIST:
        return ERROR_FILE_EXISTS;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Reads errno when called, so it must run before any other call can change errno.
BOOL FailFromErrno() { return Fail(ErrorFromErrno(errno), FALSE); }

void KeepOpenFailure(const std::string& reason) { g_openFailure = reason; }

// The error argument is ignored, and the pointer lasts only until the next KeepOpenFailure.
const char* DescribeOpenFailure(DWORD) { return g_openFailure.c_str(); }

BOOL FailWithReason(DWORD error, const std::string& reason)
{
    KeepOpenFailure(reason);
    return Fail(error, FALSE);
}

std::string ErrnoReason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

BOOL FailWithErrno(const std::string& path, int error)
{
    return FailWithReason(ErrorFromErrno(error), ErrnoReason(path, error));
}

std::string DescribeFileFailure(const char*) { return std::strerror(errno); }
