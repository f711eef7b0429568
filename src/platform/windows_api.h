// The Windows API as the devices and the driver see it: the real <windows.h>
// on Windows, and our own declarations over POSIX everywhere else.
#pragma once

#ifdef _WIN32
#include <windows.h>
// A Windows path never begins with "/", so such a word is always an option.
constexpr bool kPathsBeginWithSlash = false;
// How a drive is named, for the line that refuses a word that names none.
constexpr char kDriveForms[] = "its letter (A:)";
// The usage text needs no word on drives: Windows users name them by letter.
constexpr char kUsageDriveLine[] = "";
// What ends the folder part of a file name.
constexpr char kFolderSeparators[] = "\\/:";

#include <string>

// File names are UTF-8 on the NT family (see UseUnicodeCommandLine): the
// calls that name files take them so, and call the system's Unicode
// functions there and the ANSI ones on the 95 family.
DWORD NamedGetFileAttributes(LPCSTR name);
BOOL NamedDeleteFile(LPCSTR name);
BOOL NamedMoveFile(LPCSTR from, LPCSTR to);
BOOL NamedMoveFileEx(LPCSTR from, LPCSTR to, DWORD flags);
HANDLE NamedCreateFile(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD creation,
                       DWORD flags, HANDLE templateFile);
#define GetFileAttributesA NamedGetFileAttributes
#define DeleteFileA NamedDeleteFile
#define MoveFileA NamedMoveFile
#define MoveFileExA NamedMoveFileEx
#define CreateFileA NamedCreateFile
DWORD NamedGetModuleFileName(HMODULE module, LPSTR name, DWORD size);
#define GetModuleFileNameA NamedGetModuleFileName
// Makes a new empty file "vld....TMP" in the folder, as GetTempFileNameA
// does, its name into made.
bool NamedTemporaryFile(const std::string& folder, const char* prefix, std::string& made);
#else
#include "posix_windows.h"
// Every absolute path begins with "/", so such a word may be a parameter.
constexpr bool kPathsBeginWithSlash = true;
// An image file can stand in for a drive by its path, but a word that names
// no drive is far more often a file typed in the wrong place: the forms
// offered are those of real drives.
constexpr char kDriveForms[] = "its letter (A:) or its device (/dev/fd0, /dev/sdb)";
constexpr char kUsageDriveLine[] =
    "Drive: A: (/dev/fd0), B: (/dev/fd1), a letter that VLDK_DRIVE_A..Z names, or a device (/dev/sdb)\n";
constexpr char kFolderSeparators[] = "/";
#endif

#include "vwin32.h"

#include <cstdint>
#include <cstdio>
#include <string>

// The largest floppy disk, 2.88 MB. A larger disk is some other disk, which
// a slip of one letter in its name must never overwrite.
constexpr int64_t kLargestFloppyBytes = 5760 * 512;

// What each platform adds for the disk commands.

// The command line as the program takes it: on the NT family read again in
// Unicode (GetCommandLineW and CommandLineToArgvW, looked up at run time)
// and given as UTF-8, so that a file name may hold any letter whatever the
// ANSI code page; on the 95 family and on Linux argv as it is.
void UseUnicodeCommandLine(int& argc, char**& argv);

// Opens the named file as fopen does, taking the name as
// UseUnicodeCommandLine gives names.
std::FILE* OpenNamedFile(const char* name, const char* mode);

// Whether a drive parameter is the path of a drive: on Linux any word with a
// "/" in it; Windows names no drive that way.
bool IsDrivePath(const char* parameter);

// The drive index that stands for the drive path from then on (Linux).
// Windows names no drive by path, so it never binds one.
BYTE BindDrivePath(const char* path);

// One line, without its end, that says why Open of a drive failed with the
// error value it left: the reason kept with KeepOpenFailure, if any; else on
// Windows the system's own text for the value, and on Linux the device or
// file behind the drive and the reason.
const char* DescribeOpenFailure(DWORD error);

// Keeps the reason of a failed open for DescribeOpenFailure; an empty one
// forgets it.
void KeepOpenFailure(const std::string& reason);

// Why the standard library's file call on the named file that failed just
// now failed, in the system's words: strerror on Linux; on Windows the
// system's text for the last error, and its text for a full disk where the
// file's disk has no room left, whatever the C library made of that.
std::string DescribeFileFailure(const char* name);

// The drive as its user names it: the path behind it on Linux, its letter
// on Windows.
std::string DriveNameForUser(BYTE drive);

// Makes the system number the disk in the drive as one of 80 tracks of that
// many heads and sectors per track, where the system can be told so (the
// Linux floppy driver, until the drive is closed); FALSE elsewhere, where
// the system numbers each disk by itself.
BOOL SetDriveGeometry(HANDLE volume, DWORD heads, DWORD sectorsPerTrack);

// What an output name stands for: a disk, which the file commands never
// write (a block device on Linux; a device name such as "\\.\A:" or "A:" on
// Windows); a stream that is written as it is and cannot be replaced (a
// character device or a pipe); or a file, which need not exist yet.
enum class OutputKind { File, Stream, Disk };
OutputKind KindOfOutput(const char* name);

// Why a new output may not take the place of the file of that name, as a
// line without its end, or empty: on Linux, a file behind a loop device,
// which would go on with the old file while the name led to the new one.
std::string WhyOutputIsHeld(const char* name);

// The name of the file that a new output replaces: where a symbolic link
// leads (Linux), so that the link stays; the name itself elsewhere.
std::string ReplacedFileName(const char* name);
// The name of the file that a new output replaces, into replaced: on Linux
// where a symbolic link leads, followed as the shell's ">" follows it (the
// kernel may refuse to follow it; a link that leads to no file gives the
// name of the file it would make), so that the link stays; the name itself
// elsewhere. On failure the last error is set and errno tells why.
bool ReplacedFileName(const char* name, std::string& replaced);

// The folder part of a name, with its separator ("closed/", "/"); "." for a
// name without one.
inline std::string FolderOfName(const std::string& name)
{
    const size_t end = name.find_last_of(kFolderSeparators);
    return end == std::string::npos ? "." : name.substr(0, end + 1);
}

// The folder for files of the user's that are to last only a while: TMPDIR
// or /tmp on Linux, the system's temporary folder on Windows.
std::string TemporaryFolder();

// Makes sure that the open file has room on its disk for size bytes before
// any of its bytes is written over: the space is reserved where the system
// can (posix_fallocate), else the file is made that long (which allocates it
// on Windows). The file's bytes do not change; on failure its size is as it
// was, and errno and the last error tell why.
bool ReserveFileSpace(std::FILE* file, long size);

// Ends the open file at size bytes, once its stream is flushed.
bool EndFileAt(std::FILE* file, long size);

// Why the system would refuse a file of that name, as a line without its
// end, or empty: on Windows a character that no Windows file name holds
// ("game?.dsk"; a name that the ANSI code page could not hold reaches the
// program with "?" in place of what it lacks). Linux takes any name.
std::string WhyNameIsRefused(const char* name);

// Whether the last part of a file name fits the file system of its folder;
// if not, errno is ENAMETOOLONG. Windows tells that when the file is made.
bool NameFitsFolder(const std::string& name);

// Makes a new empty file "vld....TMP" in the folder (its name into name)
// and returns it open to write, as fopen's "wb" would; null on failure.
std::FILE* CreateTemporaryFile(const std::string& folder, std::string& name);

// Opens a stream output (a character device, a pipe) to write, as fopen's
// "wb" would. A stop asked for while the open waits (a pipe that no program
// reads yet) ends the wait: null, with ERROR_OPERATION_ABORTED.
std::FILE* OpenOutputStream(const char* name);

// The handle of the file behind a stream, for FlushFileBuffers.
HANDLE StreamHandle(std::FILE* stream);

// Reads a line from standard input into line, without its end, waiting for
// it; false at the end of input or once a stop was asked for (Ctrl-C) while
// waiting. A line that the end of input cuts short still counts.
bool ReadInputLine(std::string& line);
