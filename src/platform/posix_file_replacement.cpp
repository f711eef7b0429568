// Files made under a temporary name and put in place of another by renaming,
// each on the disk before the call that made or moved it returns.
#include "posix_errors.h"
#include "posix_stops.h"
#include "windows_api.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes out the folder's entries, so that a name just given stays.
bool FlushFolder(const std::string& name)
{
    const int fd = open(FolderOfName(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = fsync(fd) == 0;
    const int error = errno;
    close(fd);
    errno = error;
    return flushed;
}

// Gives the new file the owner and group of the one it replaces, where they
// differ; only root may give a file away, and others only to a group of
// their own.
bool TakeOwnerOf(const char* existing, const struct stat& replaced)
{
    struct stat status;
    if (stat(existing, &status) != 0)
        return false;
    if (status.st_uid == replaced.st_uid && status.st_gid == replaced.st_gid)
        return true;
    return chown(existing, replaced.st_uid, replaced.st_gid) == 0;
}

}  // namespace

std::FILE* CreateTemporaryFile(const std::string& folder, std::string& name)
{
    const std::string start = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + "vld";
    unsigned unique = static_cast<unsigned>(getpid() ^ time(nullptr)) & 0xFFFF;
    for (int tries = 0; tries < 0x10000; ++tries, unique = (unique + 1) & 0xFFFF) {
        if (unique == 0)
            continue;
        char number[8];
        std::snprintf(number, sizeof number, "%X", unique);
        const std::string candidate = start + number + ".TMP";
        // Made as fopen makes a new file: readable and writable as the
        // user's umask allows. The stream writes through the descriptor
        // that made the file, which no other file can take the place of.
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            std::FILE* stream = fdopen(fd, "wb");
            if (stream == nullptr) {
                const int error = errno;
                close(fd);
                unlink(candidate.c_str());
                errno = error;
                FailFromErrno();
                return nullptr;
            }
            name = candidate;
            return stream;
        }
        if (errno != EEXIST) {
            FailFromErrno();
            return nullptr;
        }
    }
    errno = EEXIST;
    return Fail(ERROR_FILE_EXISTS, nullptr);
}

std::string TemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && folder[0] != '\0' ? folder : P_tmpdir;
}

// posix_fallocate allocates every block up to size, holes included, and
// writes no byte where the file system cannot: then the C library writes a
// zero byte into each block that reads as zero. A file that it made longer
// and that then ran out of room is cut back to its size.
bool ReserveFileSpace(std::FILE* file, long size)
{
    const int fd = fileno(file);
    struct stat status;
    if (fstat(fd, &status) != 0)
        return FailFromErrno();
    const int error = posix_fallocate(fd, 0, size);
    if (error == 0)
        return true;
    struct stat now;
    if (fstat(fd, &now) == 0 && now.st_size != status.st_size)
        (void)!ftruncate(fd, status.st_size);
    errno = error;
    return FailFromErrno();
}

bool EndFileAt(std::FILE* file, long size)
{
    return std::fflush(file) == 0 && ftruncate(fileno(file), size) == 0 ? true : FailFromErrno();
}

bool NameFitsFolder(const std::string& name)
{
    const size_t start = name.rfind('/');
    const size_t length = name.size() - (start == std::string::npos ? 0 : start + 1);
    const long limit = pathconf(FolderOfName(name).c_str(), _PC_NAME_MAX);
    if (limit < 0 || length <= static_cast<size_t>(limit))
        return true;
    errno = ENAMETOOLONG;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

std::FILE* OpenOutputStream(const char* name)
{
    const int fd = OpenUntilStopped(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EINTR)
            return Fail(ERROR_OPERATION_ABORTED, nullptr);
        FailFromErrno();
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr)
        close(fd);
    return stream;
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR replaced, DWORD flags)
{
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) {
        if (renameat2(AT_FDCWD, existing, AT_FDCWD, replaced, RENAME_NOREPLACE) != 0)
            return FailFromErrno();
    } else {
        struct stat status;
        if (stat(replaced, &status) == 0) {
            if (!TakeOwnerOf(existing, status))
                return errno == EPERM ? Fail(ERROR_ACCESS_DENIED, FALSE) : FailFromErrno();
            if (chmod(existing, status.st_mode & 07777) != 0)
                return FailFromErrno();
        }
        if (rename(existing, replaced) != 0)
            return FailFromErrno();
    }
    if ((flags & MOVEFILE_WRITE_THROUGH) != 0 && !FlushFolder(replaced))
        return FailFromErrno();
    return TRUE;
}

BOOL MoveFileA(LPCSTR existing, LPCSTR renamed) { return MoveFileExA(existing, renamed, 0); }

BOOL DeleteFileA(LPCSTR name) { return unlink(name) == 0 ? TRUE : FailFromErrno(); }
