// What a name is on Linux: a folder or a file, and what an output name
// stands for.
#pragma once

#include "posix_windows.h"

#include <sys/stat.h>

DWORD AttributesOf(const struct stat& status);
