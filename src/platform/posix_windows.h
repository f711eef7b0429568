// The part of the Windows API that the sector devices, the driver and the
// commands use, declared for hosts that are not Windows and implemented over
// POSIX.
//
// A drive letter X is backed by the block device or image file that the
// environment variable VLDK_DRIVE_X names; without it A: is /dev/fd0, B: is
// /dev/fd1 and every other letter has no drive. A drive parameter may also
// name the device or file itself (BindDrivePath). Any other name is a path.
#pragma once

#include <cstdint>

typedef void* HANDLE;
typedef void* HMODULE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int BOOL;
typedef unsigned int UINT;
typedef unsigned char BYTE;
typedef char CHAR;
typedef LONG* PLONG;
typedef DWORD* LPDWORD;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
struct SECURITY_ATTRIBUTES;
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
// The longest path that Linux takes, its terminator included.
constexpr DWORD MAX_PATH = 4096;
#define WINAPI

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;
constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x00000008;

constexpr DWORD STD_INPUT_HANDLE = static_cast<DWORD>(-10);
constexpr DWORD STD_OUTPUT_HANDLE = static_cast<DWORD>(-11);
constexpr DWORD STD_ERROR_HANDLE = static_cast<DWORD>(-12);

constexpr DWORD IOCTL_DISK_GET_DRIVE_GEOMETRY = 0x00070000;
constexpr DWORD IOCTL_DISK_GET_LENGTH_INFO = 0x0007405C;
constexpr DWORD IOCTL_DISK_GET_MEDIA_TYPES = 0x00070C00;
constexpr DWORD IOCTL_DISK_FORMAT_TRACKS = 0x0007C018;
constexpr DWORD IOCTL_DISK_CHECK_VERIFY = 0x00074800;
constexpr DWORD IOCTL_STORAGE_CHECK_VERIFY = 0x002D4800;
constexpr DWORD FSCTL_LOCK_VOLUME = 0x00090018;
constexpr DWORD FSCTL_UNLOCK_VOLUME = 0x0009001C;
constexpr DWORD FSCTL_DISMOUNT_VOLUME = 0x00090020;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_DRIVE = 15;
constexpr DWORD ERROR_WRITE_PROTECT = 19;
constexpr DWORD ERROR_NOT_READY = 21;
constexpr DWORD ERROR_CRC = 23;
constexpr DWORD ERROR_SECTOR_NOT_FOUND = 27;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_LOCK_VIOLATION = 33;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_DEV_NOT_EXIST = 55;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_CALL_NOT_IMPLEMENTED = 120;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_NOT_LOCKED = 158;
constexpr DWORD ERROR_OPERATION_ABORTED = 995;
constexpr DWORD ERROR_MEDIA_CHANGED = 1110;
constexpr DWORD ERROR_NO_MEDIA_IN_DRIVE = 1112;
constexpr DWORD ERROR_DEVICE_NOT_CONNECTED = 1167;

constexpr DWORD CTRL_C_EVENT = 0;
constexpr DWORD CTRL_BREAK_EVENT = 1;
constexpr DWORD CTRL_CLOSE_EVENT = 2;
typedef BOOL (*PHANDLER_ROUTINE)(DWORD event);

constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148, "OSVERSIONINFOA is 148 bytes");

struct LARGE_INTEGER {
    int64_t QuadPart;
};

enum MEDIA_TYPE {
    Unknown, F5_1Pt2_512, F3_1Pt44_512, F3_2Pt88_512, F3_20Pt8_512, F3_720_512, F5_360_512, F5_320_512,
    F5_320_1024, F5_180_512, F5_160_512, RemovableMedia, FixedMedia, F3_120M_512, F3_640_512, F5_640_512,
    F5_720_512, F3_1Pt2_512, F3_1Pt23_1024, F5_1Pt23_1024, F3_128Mb_512, F3_230Mb_512, F8_256_128
};

struct DISK_GEOMETRY {
    LARGE_INTEGER Cylinders;
    MEDIA_TYPE MediaType;
    DWORD TracksPerCylinder;
    DWORD SectorsPerTrack;
    DWORD BytesPerSector;
};

// The track sides that IOCTL_DISK_FORMAT_TRACKS formats, and how.
struct FORMAT_PARAMETERS {
    MEDIA_TYPE MediaType;
    DWORD StartCylinderNumber;
    DWORD EndCylinderNumber;
    DWORD StartHeadNumber;
    DWORD EndHeadNumber;
};

struct GET_LENGTH_INFORMATION {
    LARGE_INTEGER Length;
};

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
};

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creation, DWORD flags, HANDLE templateFile);
BOOL CloseHandle(HANDLE handle);
BOOL DeviceIoControl(HANDLE handle, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned, LPOVERLAPPED overlapped);
DWORD SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method);
BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD size, LPDWORD moved, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD size, LPDWORD moved, LPOVERLAPPED overlapped);
// Writes out what was written to a drive and is still held on the way to
// it, down to the floppy driver's own track buffer; for the handle of a
// stream (StreamHandle), what the system holds of its file.
BOOL FlushFileBuffers(HANDLE handle);
// The size of the disk or file behind a handle, in bytes: the low half as
// the result, the high half into sizeHigh. On failure INVALID_FILE_SIZE,
// with the last-error value set (a size whose low half is all ones leaves
// it ERROR_SUCCESS).
DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh);
BOOL GetFileInformationByHandle(HANDLE handle, BY_HANDLE_FILE_INFORMATION* information);
DWORD GetFileAttributesA(LPCSTR name);
// Renames a file. The one that is replaced with MOVEFILE_REPLACE_EXISTING
// leaves its owner, group and permissions to the file that takes its place;
// where they cannot be given to it, nothing moves and the call fails with
// ERROR_ACCESS_DENIED. With MOVEFILE_WRITE_THROUGH the call returns once
// the new name is on the disk.
BOOL MoveFileExA(LPCSTR existing, LPCSTR replaced, DWORD flags);
BOOL MoveFileA(LPCSTR existing, LPCSTR renamed);
BOOL DeleteFileA(LPCSTR name);
// Ctrl-C is SIGINT; Ctrl-Break stands for SIGTERM and SIGHUP, the other
// requests to stop. A routine that returns FALSE leaves the signal to end
// the process.
BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE routine, BOOL add);
// The standard streams, and whether one is a terminal (a console on Windows).
HANDLE GetStdHandle(DWORD which);
BOOL GetConsoleMode(HANDLE console, LPDWORD mode);
// Milliseconds since some fixed moment; wraps after 49.7 days.
DWORD GetTickCount();
// The path of the running program (module must be null).
DWORD GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size);
void Sleep(DWORD milliseconds);
DWORD GetLastError();
void SetLastError(DWORD error);
BOOL GetVersionExA(OSVERSIONINFOA* info);
int wsprintfA(LPSTR out, LPCSTR format, ...);

// Test seam. This host has no VWIN32 device: "\\.\vwin32" is not found. While
// a stand-in is installed, CreateFileA of that name and every call on the
// handle it returned go to the stand-in instead, so that a test sees them.
class Vwin32StandIn {
public:
    virtual ~Vwin32StandIn() = default;
    virtual HANDLE Create(DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                          DWORD creation, DWORD flags, HANDLE templateFile) = 0;
    virtual BOOL Control(HANDLE handle, DWORD code, LPVOID in, DWORD inSize, LPVOID out,
                         DWORD outSize, LPDWORD returned, LPOVERLAPPED overlapped) = 0;
    virtual BOOL Close(HANDLE handle) = 0;
};
void InstallVwin32StandIn(Vwin32StandIn* standIn);  // null removes it

// Test seam: the platform that GetVersionExA reports (VER_PLATFORM_WIN32_NT
// unless a test sets another).
void SetReportedPlatform(DWORD platformId);
