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

// The C library keeps errno beside the system's last error; a failure of
// its own (a short read, say) leaves only errno.
std::string DescribeFileFailure()
{
    const int savedErrno = errno;
    const DWORD error = GetLastError();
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

bool NameFitsFolder(const std::string&) { return true; }

std::FILE* CreateTemporaryFile(const std::string& folder, std::string& name)
{
    char made[MAX_PATH + 1];
    if (GetTempFileNameA(folder.c_str(), "vld", 0, made) == 0)
        return nullptr;
    name = made;
    return std::fopen(made, "wb");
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

std::FILE* OpenOutputStream(const char* name) { return std::fopen(name, "wb"); }

HANDLE StreamHandle(std::FILE* stream) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); }

std::string WhyOutputIsHeld(const char*) { return ""; }

// Windows finds the format of a floppy disk by itself.
BOOL SetDriveGeometry(HANDLE, DWORD, DWORD)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
