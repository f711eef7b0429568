/*
 * Replaces the Windows calls with functions that append a line of their name and arguments to
 * g_fakeApi.calls, so that a test can compare the exact sequence, and that succeed or fail as
 * g_fakeApi's fields choose. Last-error values live in one file-level variable, shared by
 * SetLastError, GetLastError and every failing call, including those from FakeSectorDevice. The
 * only handles handed out are kFakeVolume and kFakeStream, and the move, delete and truncate calls
 * act on real files through the C library.
 */
#include "fake_windows_api.h"

#include <cstdarg>
#include <cstdio>

#include <unistd.h>

FakeWindowsApi g_fakeApi;
const HANDLE kFakeVolume = reinterpret_cast<HANDLE>(0x7001);
const HANDLE kFakeStream = reinterpret_cast<HANDLE>(0x7002);

namespace {

DWORD g_lastError = 0;

std::string HandleName(HANDLE handle)
{
    // Any handle other than the two fixed ones logs as stranger, so a call on a wrong handle shows
    // in the sequence.
    return handle == kFakeVolume ? "volume" : handle == kFakeStream ? "stream" : "stranger";
}

// A file call that fails with error, or else does what the real one does.
BOOL FileCall(DWORD error, bool done)
{
    // A chosen error wins; without one, a call that did not happen leaves ERROR_FILE_NOT_FOUND
    // whatever the C library's reason, and a success sets the value to 0.
    g_lastError = error != 0 ? error : done ? 0 : ERROR_FILE_NOT_FOUND;
    return error == 0 && done ? TRUE : FALSE;
}

std::string Hex(DWORD value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

}  // namespace

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD creation,
                   DWORD flags, HANDLE templateFile)
{
    g_fakeApi.calls.push_back(std::string("CreateFileA ") + name + " " + Hex(access) + " " + std::to_string(shareMode)
                              + (security ? " security" : " -") + " " + std::to_string(creation) + " "
                              + std::to_string(flags) + (templateFile ? " template" : " -"));
    if (g_fakeApi.createError != 0) {
        g_lastError = g_fakeApi.createError;
        return INVALID_HANDLE_VALUE;
    }
    // Every successful create returns the same volume handle and leaves the last-error value as it
    // was.
    return kFakeVolume;
}

BOOL CloseHandle(HANDLE handle)
{
    g_fakeApi.calls.push_back("CloseHandle " + HandleName(handle));
    return g_fakeApi.closeFails ? FALSE : TRUE;
}

BOOL FlushFileBuffers(HANDLE handle)
{
    g_fakeApi.calls.push_back("FlushFileBuffers " + HandleName(handle));
    if (g_fakeApi.flushFails) {
        g_lastError = ERROR_WRITE_FAULT;
        return FALSE;
    }
    return TRUE;
}

BOOL DeviceIoControl(HANDLE handle, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned, LPOVERLAPPED overlapped)
{
    const bool noBuffers = in == nullptr && inSize == 0 && out == nullptr && outSize == 0;
    g_fakeApi.calls.push_back("DeviceIoControl " + HandleName(handle) + " " + Hex(code)
                              + (noBuffers ? " no buffers" : " buffers") + (returned ? "" : " no count")
                              + (overlapped ? " overlapped" : ""));
    // The order matters: the lock error applies to the lock alone, the check-verify error comes
    // before controlsFail, and controlsFail never touches the lock, so a lock can pass while all
    // else fails.
    if (code == FSCTL_LOCK_VOLUME && g_fakeApi.lockError != 0) {
        g_lastError = g_fakeApi.lockError;
        return FALSE;
    }
    if ((code == IOCTL_STORAGE_CHECK_VERIFY || code == IOCTL_DISK_CHECK_VERIFY) && g_fakeApi.checkVerifyError != 0) {
        g_lastError = g_fakeApi.checkVerifyError;
        return FALSE;
    }
    if (code != FSCTL_LOCK_VOLUME && g_fakeApi.controlsFail) {
        g_lastError = ERROR_INVALID_FUNCTION;
        return FALSE;
    }
    // A 720 KB disk: 80 cylinders of 2 tracks of 9 sectors.
    if (code == IOCTL_DISK_GET_DRIVE_GEOMETRY && g_fakeApi.geometryKnown && outSize == sizeof(DISK_GEOMETRY)) {
        *static_cast<DISK_GEOMETRY*>(out) = {{80}, g_fakeApi.media, 2, 9, 512};
        return TRUE;
    }
    // The output size must match exactly; a negative lengthInfo falls through to
    // ERROR_NOT_SUPPORTED below.
    if (code == IOCTL_DISK_GET_LENGTH_INFO && g_fakeApi.lengthInfo >= 0 && outSize == sizeof(GET_LENGTH_INFORMATION)) {
        static_cast<GET_LENGTH_INFORMATION*>(out)->Length.QuadPart = g_fakeApi.lengthInfo;
        return TRUE;
    }
    if (code == IOCTL_DISK_GET_MEDIA_TYPES && g_fakeApi.mediaTypes != nullptr) {
        auto* listed = static_cast<DISK_GEOMETRY*>(out);
        DWORD count = 0;
        // Types are listed in order while each whole entry still fits outSize, with 8 sectors per
        // track for F3_640_512 and 9 otherwise; three types offered room for two list two.
        for (MEDIA_TYPE media : *g_fakeApi.mediaTypes) {
            if ((count + 1) * sizeof(DISK_GEOMETRY) <= outSize)
                listed[count++] = {{80}, media, 2, media == F3_640_512 ? 8u : 9u, 512};
        }
        *returned = count * sizeof(DISK_GEOMETRY);
        return TRUE;
    }
    if (code == IOCTL_DISK_FORMAT_TRACKS && inSize == sizeof(FORMAT_PARAMETERS)) {
        // Each format request is recorded before its result, so a failed one shows in formats too.
        g_fakeApi.formats.push_back(*static_cast<const FORMAT_PARAMETERS*>(in));
        if (g_fakeApi.formatError == 0)
            return TRUE;
        g_lastError = g_fakeApi.formatError;
        return FALSE;
    }
    // Reached when the geometry is not known or the output size differs; the reason is
    // geometryError.
    if (code == IOCTL_DISK_GET_DRIVE_GEOMETRY) {
        g_lastError = g_fakeApi.geometryError;
        return FALSE;
    }
    if (code == IOCTL_DISK_GET_LENGTH_INFO || code == IOCTL_DISK_GET_MEDIA_TYPES || code == IOCTL_DISK_FORMAT_TRACKS) {
        g_lastError = ERROR_NOT_SUPPORTED;
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh)
{
    g_fakeApi.calls.push_back("GetFileSize " + HandleName(handle));
    if (g_fakeApi.fileSize < 0) {
        g_lastError = ERROR_INVALID_FUNCTION;
        return INVALID_FILE_SIZE;
    }
    *sizeHigh = static_cast<DWORD>(static_cast<uint64_t>(g_fakeApi.fileSize) >> 32);
    // The size is split into two DWORDs: 737280 gives a high part of 0 and a low part of 737280.
    return static_cast<DWORD>(g_fakeApi.fileSize);
}

BOOL SetDriveGeometry(HANDLE handle, DWORD heads, DWORD sectorsPerTrack)
{
    g_fakeApi.calls.push_back("SetDriveGeometry " + HandleName(handle) + " " + std::to_string(heads) + "x"
                              + std::to_string(sectorsPerTrack));
    g_lastError = ERROR_NOT_SUPPORTED;
    return FALSE;
}

std::string DriveNameForUser(BYTE drive) { return std::string(1, static_cast<char>('A' + drive)) + ":"; }

// Stores the reason in keptReason for a test to read; FakeSectorDevice::Open calls it on every
// open.
void KeepOpenFailure(const std::string& reason) { g_fakeApi.keptReason = reason; }

DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method)
{
    g_fakeApi.calls.push_back("SetFilePointer " + HandleName(handle) + " " + std::to_string(distance)
                              + (distanceHigh ? " high" : " -") + " " + std::to_string(method));
    // Moves nothing and reports the low distance as the new position; the high part is logged only
    // as present or absent.
    return static_cast<DWORD>(distance);
}

BOOL ReadFile(HANDLE handle, LPVOID, DWORD size, LPDWORD moved, LPOVERLAPPED)
{
    // Copies no bytes and reports bytesMoved whatever size was asked, so setting it below size
    // gives a short transfer.
    g_fakeApi.calls.push_back("ReadFile " + HandleName(handle) + " " + std::to_string(size));
    *moved = g_fakeApi.bytesMoved;
    return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID, DWORD size, LPDWORD moved, LPOVERLAPPED)
{
    g_fakeApi.calls.push_back("WriteFile " + HandleName(handle) + " " + std::to_string(size));
    *moved = g_fakeApi.bytesMoved;
    return TRUE;
}

DWORD GetLastError() { return g_lastError; }

void SetLastError(DWORD error) { g_lastError = error; }

int wsprintfA(LPSTR out, LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    // At most 1025 bytes, the null included, are written, and the result is the full formatted
    // length even when the text is cut.
    const int written = std::vsnprintf(out, 1025, format, args);
    va_end(args);
    return written;
}

HANDLE StreamHandle(std::FILE*) { return kFakeStream; }

BOOL MoveFileExA(LPCSTR existing, LPCSTR replaced, DWORD flags)
{
    g_fakeApi.calls.push_back(std::string("MoveFileExA ") + existing + " " + replaced + " " + Hex(flags));
    // A chosen error short-circuits the condition, so no rename is tried and the file stays where
    // it was.
    return FileCall(g_fakeApi.moveExError, g_fakeApi.moveExError == 0 && std::rename(existing, replaced) == 0);
}

BOOL MoveFileA(LPCSTR existing, LPCSTR renamed)
{
    g_fakeApi.calls.push_back(std::string("MoveFileA ") + existing + " " + renamed);
    return FileCall(g_fakeApi.moveError, g_fakeApi.moveError == 0 && std::rename(existing, renamed) == 0);
}

BOOL DeleteFileA(LPCSTR name)
{
    g_fakeApi.calls.push_back(std::string("DeleteFileA ") + name);
    return FileCall(0, std::remove(name) == 0);
}

bool ReserveFileSpace(std::FILE*, long size)
{
    g_fakeApi.calls.push_back("ReserveFileSpace " + std::to_string(size));
    return FileCall(g_fakeApi.reserveError, g_fakeApi.reserveError == 0);
}

bool EndFileAt(std::FILE* file, long size)
{
    g_fakeApi.calls.push_back("EndFileAt " + std::to_string(size));
    // Flushing first keeps buffered bytes from reaching the file after ftruncate and lengthening
    // it again.
    return FileCall(0, std::fflush(file) == 0 && ftruncate(fileno(file), size) == 0);
}

DWORD GetFileAttributesA(LPCSTR name)
{
    // Any name that opens for reading counts as a normal file; one that does not open, whether
    // missing or unreadable, reads as absent.
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
        return INVALID_FILE_ATTRIBUTES;
    std::fclose(file);
    return FILE_ATTRIBUTE_NORMAL;
}

std::FILE* OpenNamedFile(const char* name, const char* mode) { return std::fopen(name, mode); }

// Ignores the name: after a failed FileCall with no chosen error it reads Windows error 2.
std::string DescribeFileFailure(const char*) { return "Windows error " + std::to_string(g_lastError); }

// Standard error is no console here: no progress line is drawn.
HANDLE GetStdHandle(DWORD) { return INVALID_HANDLE_VALUE; }

BOOL GetConsoleMode(HANDLE, LPDWORD) { return g_fakeApi.console ? TRUE : FALSE; }

// Time never advances here, so every interval measured with it is zero.
DWORD GetTickCount() { return 0; }
