// Drive naming, open failures and output names on Windows.
#include "windows_api.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <io.h>

bool IsDrivePath(const char*) { return false; }

BYTE BindDrivePath(const char*) { return 0; }

namespace {

std::string g_openFailure;

// The system's own text for an error value.
const char* SystemText(DWORD error)
{
    static char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                  text, sizeof text, nullptr);
    // The system's texts end with a line break of their own.
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' '))
        --length;
    if (length == 0)
        wsprintfA(text, "Windows error %lu", error);
    else
        text[length] = '\0';
    return text;
}

}  // namespace

void KeepOpenFailure(const std::string& reason) { g_openFailure = reason; }

const char* DescribeOpenFailure(DWORD error)
{
    return !g_openFailure.empty() ? g_openFailure.c_str() : SystemText(error);
}

namespace {

// Less room than one sector is none.
constexpr ULONGLONG kLeastRoom = 512;

typedef BOOL(WINAPI* FreeSpaceFunction)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

// Whether the disk that holds the file has no room left. Any folder names
// its disk for GetDiskFreeSpaceExA, which the first Windows 95 lacks: there
// the root of the drive does, for GetDiskFreeSpaceA.
bool DiskOfFileIsFull(const char* name)
{
    char path[MAX_PATH];
    char* namePart = nullptr;
    const DWORD length = GetFullPathNameA(name, sizeof path, path, &namePart);
    if (length == 0 || length >= sizeof path)
        return false;
    if (namePart != nullptr)
        *namePart = '\0';
    const auto freeSpaceEx = reinterpret_cast<FreeSpaceFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetDiskFreeSpaceExA")));
    if (freeSpaceEx != nullptr) {
        ULARGE_INTEGER available;
        ULARGE_INTEGER total;
        ULARGE_INTEGER free;
        return freeSpaceEx(path, &available, &total, &free) && available.QuadPart < kLeastRoom;
    }
    DWORD sectorsPerCluster;
    DWORD bytesPerSector;
    DWORD freeClusters;
    DWORD clusters;
    if (path[1] != ':')
        return false;
    path[3] = '\0';
    return GetDiskFreeSpaceA(path, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters) && freeClusters == 0;
}

}  // namespace

// The C library keeps errno beside the system's last error; a failure of
// its own (a short write, say) leaves only errno, and the last error as an
// earlier call left it. A full disk is told in the system's words, not as
// the C library puts a short write (ENOSPC; Wine's EINVAL or EBADF) or as a
// stale last error would ("Invalid handle."). A file that is not there or
// may not be opened keeps its own reason.
std::string DescribeFileFailure(const char* name)
{
    const int savedErrno = errno;
    const DWORD error = GetLastError();
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL || savedErrno == ENOSPC
        || (savedErrno != ENOENT && savedErrno != EACCES && DiskOfFileIsFull(name)))
        return SystemText(ERROR_DISK_FULL);
    return error != 0 ? SystemText(error) : std::strerror(savedErrno);
}

std::string DriveNameForUser(BYTE drive) { return std::string(1, static_cast<char>('A' + drive)) + ":"; }

// "\\.\A:" and the like name devices, "A:" alone a drive. Any other name that
// opens as a character device or a pipe (NUL, CON, a named pipe) is a stream.
OutputKind KindOfOutput(const char* name)
{
    if (std::strncmp(name, "\\\\.\\", 4) == 0 || std::strncmp(name, "//./", 4) == 0)
        return OutputKind::Disk;
    if (std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' && name[2] == '\0')
        return OutputKind::Disk;
    HANDLE file = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return OutputKind::File;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE ? OutputKind::Stream : OutputKind::File;
}

bool ReplacedFileName(const char* name, std::string& replaced)
{
    replaced = name;
    return true;
}

// A drive's colon may follow its letter; nothing else of these is taken.
std::string WhyNameIsRefused(const char* name)
{
    const char* rest = std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' ? name + 2 : name;
    for (; *rest != '\0'; ++rest) {
        const unsigned char c = static_cast<unsigned char>(*rest);
        if (c < ' ')
            return std::string(name) + ": Windows does not allow control characters in a file name";
        if (std::strchr("<>:\"|?*", c) != nullptr)
            return std::string(name) + ": Windows does not allow " + static_cast<char>(c) + " in a file name";
    }
    return "";
}

bool NameFitsFolder(const std::string&) { return true; }

std::FILE* CreateTemporaryFile(const std::string& folder, std::string& name)
{
    if (!NamedTemporaryFile(folder, "vld", name))
        return nullptr;
    return OpenNamedFile(name.c_str(), "wb");
}

std::string TemporaryFolder()
{
    char folder[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof folder, folder);
    return length > 0 && length < sizeof folder ? folder : ".";
}

// Windows allocates what a file is made longer by: the file is made as long
// as it will be, and cut back to its size when there is not room.
bool ReserveFileSpace(std::FILE* file, long size)
{
    const int fd = _fileno(file);
    const long before = _filelength(fd);
    if (before < 0 || before >= size)
        return before >= 0;
    if (_chsize(fd, size) == 0)
        return true;
    const int error = errno;
    const DWORD lastError = GetLastError();
    _chsize(fd, before);
    errno = error;
    SetLastError(lastError);
    return false;
}

bool EndFileAt(std::FILE* file, long size) { return std::fflush(file) == 0 && _chsize(_fileno(file), size) == 0; }

std::FILE* OpenOutputStream(const char* name) { return OpenNamedFile(name, "wb"); }

HANDLE StreamHandle(std::FILE* stream) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); }

std::string WhyOutputIsHeld(const char*) { return ""; }

// Windows finds the format of a floppy disk by itself.
BOOL SetDriveGeometry(HANDLE, DWORD, DWORD)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
