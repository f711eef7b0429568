// Files made under a temporary name and put in place of another by renaming.
#include "posix_errors.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT, LPSTR name)
{
    const std::string start = std::string(folder) + "/" + std::string(prefix).substr(0, 3);
    UINT unique = static_cast<UINT>(getpid() ^ time(nullptr)) & 0xFFFF;
    for (int tries = 0; tries < 0x10000; ++tries, unique = (unique + 1) & 0xFFFF) {
        if (unique == 0)
            continue;
        char number[8];
        std::snprintf(number, sizeof number, "%X", unique);
        const std::string candidate = start + number + ".TMP";
        if (candidate.size() >= MAX_PATH)
            return Fail(ERROR_BUFFER_OVERFLOW, 0u);
        // Made as fopen makes a new file: readable and writable as the
        // user's umask allows.
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            candidate.copy(name, candidate.size());
            name[candidate.size()] = '\0';
            return unique;
        }
        if (errno != EEXIST)
            return Fail(ErrorFromErrno(errno), 0u);
    }
    return Fail(ERROR_FILE_EXISTS, 0u);
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR replaced, DWORD flags)
{
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0)
        return renameat2(AT_FDCWD, existing, AT_FDCWD, replaced, RENAME_NOREPLACE) == 0 ? TRUE : FailFromErrno();
    struct stat status;
    if (stat(replaced, &status) == 0) {
        // Only root may give a file away; for others the owner stays theirs.
        if (chown(existing, status.st_uid, status.st_gid) != 0 && errno != EPERM)
            return FailFromErrno();
        if (chmod(existing, status.st_mode & 07777) != 0)
            return FailFromErrno();
    }
    return rename(existing, replaced) == 0 ? TRUE : FailFromErrno();
}

BOOL MoveFileA(LPCSTR existing, LPCSTR renamed) { return MoveFileExA(existing, renamed, 0); }

BOOL DeleteFileA(LPCSTR name) { return unlink(name) == 0 ? TRUE : FailFromErrno(); }
