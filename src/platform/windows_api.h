// The Windows API as the devices and the driver see it: the real <windows.h>
// on Windows, and our own declarations over POSIX everywhere else.
#pragma once

#ifdef _WIN32
#include <windows.h>
// A Windows path never begins with "/", so such a word is always an option.
constexpr bool kPathsBeginWithSlash = false;
#else
#include "posix_windows.h"
// Every absolute path begins with "/", so such a word may be a parameter.
constexpr bool kPathsBeginWithSlash = true;
#endif

#include "vwin32.h"

// What each platform adds for the disk commands.

// The drive index of a drive parameter that begins with "/". On Linux the
// parameter is the path of a block device or image file, and the index
// returned stands for it from then on. Windows names no drive that way: such
// a parameter gets drive index 0, as any other that begins with no letter.
BYTE BindDrivePath(const char* path);

// One line, without its end, that says why Open of a drive failed with the
// error value it left: on Windows the system's own text for the value; on
// Linux the device or file behind the drive and the reason.
const char* DescribeOpenFailure(DWORD error);
