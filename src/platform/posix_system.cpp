// Last-error value, version query, name formatting and the clock over POSIX.
#include "posix_errors.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <unistd.h>

namespace {

thread_local DWORD t_lastError = ERROR_SUCCESS;
DWORD g_reportedPlatform = VER_PLATFORM_WIN32_NT;

// wsprintfA never writes more than 1024 characters and the terminator.
constexpr size_t kWsprintfLimit = 1025;

}  // namespace

DWORD GetTickCount()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size)
{
    if (module != nullptr || size == 0)
        return Fail(ERROR_INVALID_PARAMETER, 0u);
    const ssize_t length = readlink("/proc/self/exe", name, size);
    if (length < 0)
        return Fail(ERROR_FILE_NOT_FOUND, 0u);
    // As on Windows: a name cut short fills the buffer, terminator included.
    const DWORD kept = static_cast<DWORD>(length) < size ? static_cast<DWORD>(length) : size - 1;
    name[kept] = '\0';
    return static_cast<DWORD>(length) < size ? kept : size;
}

void Sleep(DWORD milliseconds)
{
    timespec wait = {static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD error) { t_lastError = error; }

void SetReportedPlatform(DWORD platformId) { g_reportedPlatform = platformId; }

// Linux gives the command line as the bytes that were typed.
void UseUnicodeCommandLine(int&, char**&) {}

BOOL GetVersionExA(OSVERSIONINFOA* info)
{
    if (info == nullptr || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memset(reinterpret_cast<char*>(info) + sizeof(info->dwOSVersionInfoSize), 0,
                sizeof(OSVERSIONINFOA) - sizeof(info->dwOSVersionInfoSize));
    info->dwMajorVersion = 6;
    info->dwPlatformId = g_reportedPlatform;
    return TRUE;
}

int wsprintfA(LPSTR out, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(out, kWsprintfLimit, format, args);
    va_end(args);
    if (written < 0)
        return 0;
    return written < static_cast<int>(kWsprintfLimit) ? written : static_cast<int>(kWsprintfLimit) - 1;
}
