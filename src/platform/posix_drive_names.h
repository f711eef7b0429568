// What names a drive on Linux.
#pragma once

#include "posix_windows.h"

#include <string>

// The path of the block device or image file behind a drive's volume name,
// "\\.\X:"; empty when the name stands for no drive, with the reason kept.
std::string DrivePathOf(LPCSTR volumeName);
