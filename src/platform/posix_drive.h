// What the two files of the Linux drive layer share: the one that names
// drives and the one that opens, locks and moves their sectors.
#pragma once

#include "posix_windows.h"

#include <string>

// The path of the block device or image file behind a drive's volume name,
// "\\.\X:"; empty when the name stands for no drive, with the reason kept.
std::string DrivePathOf(LPCSTR volumeName);

// Keeps why the last open or lock failed, for DescribeOpenFailure.
void KeepOpenFailure(const std::string& reason);
