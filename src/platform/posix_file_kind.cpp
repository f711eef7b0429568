#include "posix_file_kind.h"

#include "posix_errors.h"
#include "posix_loop_files.h"
#include "windows_api.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include <unistd.h>

DWORD AttributesOf(const struct stat& status)
{
    return S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

// A file that this user may not write is read-only to this user, as Windows
// marks a file that nobody may write.
DWORD GetFileAttributesA(LPCSTR name)
{
    struct stat status;
    if (stat(name, &status) != 0)
        return Fail(ErrorFromErrno(errno), INVALID_FILE_ATTRIBUTES);
    const DWORD readOnly = access(name, W_OK) != 0 ? FILE_ATTRIBUTE_READONLY : 0;
    return AttributesOf(status) | readOnly;
}

// A block device is a disk, mounted or not, of any size. A character device
// or a FIFO is written as it is. A name that is nothing yet, a regular file
// and a folder (which then fails to open) are files.
OutputKind KindOfOutput(const char* name)
{
    struct stat status;
    if (stat(name, &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))
        return OutputKind::File;
    return S_ISBLK(status.st_mode) ? OutputKind::Disk : OutputKind::Stream;
}

std::string WhyOutputIsHeld(const char* name)
{
    struct stat status;
    if (stat(name, &status) != 0 || !S_ISREG(status.st_mode))
        return "";
    const std::vector<std::string> loops = LoopDevicesOf(status);
    if (loops.empty())
        return "";
    return std::string(name) + ": the file behind " + loops.front() + "; detach it first (losetup -d "
        + loops.front() + ")";
}

// A symbolic link stays: the file it leads to is replaced.
std::string ReplacedFileName(const char* name)
{
    struct stat status;
    char resolved[PATH_MAX];
    if (lstat(name, &status) == 0 && S_ISLNK(status.st_mode) && realpath(name, resolved) != nullptr)
        return resolved;
    return name;
}
