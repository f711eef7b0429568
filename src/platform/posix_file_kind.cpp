#include "posix_file_kind.h"

#include "posix_errors.h"
#include "posix_loop_files.h"
#include "windows_api.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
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

namespace {

// As many links as the kernel follows in one name.
constexpr int kMaxLinks = 40;

// Where the link leads, read as the kernel reads it: relative to the
// link's own folder. The link is a copy: target may be the same string.
bool ReadLink(const std::string link, std::string& target)
{
    char text[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), text, sizeof text - 1);
    if (length < 0)
        return false;
    target.assign(text, static_cast<size_t>(length));
    const size_t folderEnd = link.rfind('/');
    if (target[0] != '/' && folderEnd != std::string::npos)
        target = link.substr(0, folderEnd + 1) + target;
    return true;
}

// The name of the open file, which the kernel keeps for its descriptor.
bool NameOfOpenFile(int fd, std::string& name)
{
    return ReadLink("/proc/self/fd/" + std::to_string(fd), name);
}

}  // namespace

// A symbolic link stays: the file it leads to is replaced. The name is
// followed as the shell's ">" follows it, with the kernel's rules (a
// protected link in a sticky folder that others may write is refused);
// a link that leads to no file gives the name of the file it would make.
bool ReplacedFileName(const char* name, std::string& replaced)
{
    replaced = name;
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat status;
        if (lstat(replaced.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return true;
        const int fd = open(replaced.c_str(), O_PATH | O_CLOEXEC);
        if (fd >= 0) {
            const bool named = NameOfOpenFile(fd, replaced);
            close(fd);
            return named ? true : FailFromErrno();
        }
        if (errno != ENOENT || !ReadLink(replaced, replaced))
            return FailFromErrno();
    }
    errno = ELOOP;
    return FailFromErrno();
}
