// Errors and reasons of the Linux layer: the Windows error value for an
// errno, the last-error value a failed call leaves, and the one-line reason
// of the last failed open or lock, which DescribeOpenFailure gives.
#pragma once

#include "posix_windows.h"

#include <string>

DWORD ErrorFromErrno(int error);

// Sets the last-error value and returns the failure result.
template <typename Result>
Result Fail(DWORD error, Result result)
{
    SetLastError(error);
    return result;
}

// FALSE, with the last-error value of errno.
BOOL FailFromErrno();

// Keeps the reason of a failed open or lock; an empty one forgets it.
void KeepOpenFailure(const std::string& reason);

// FALSE, with that last-error value and that reason kept.
BOOL FailWithReason(DWORD error, const std::string& reason);

// The reason in the system's words, as dd and mkfs.fat give it: "path: text".
std::string ErrnoReason(const std::string& path, int error);

BOOL FailWithErrno(const std::string& path, int error);
