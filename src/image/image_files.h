// Helpers for the files that the commands read and write.
#pragma once

#include "../sector/sector_device.h"

#include <cstdio>

// Opens a virtual disk file with fopen, with a stream buffer that gathers 128
// sectors into each read or write of the file. The buffer is one for all:
// close the file before another is opened this way.
std::FILE* OpenImageFile(const char* name, const char* mode);

// Closes a file that the command wrote. Bytes still held by the stream reach
// the file only here, so a failed close is a failed write: it is reported,
// unless the command already reported a failed write. Returns whether every
// write and the close succeeded.
bool CloseWrittenFile(std::FILE* file, bool writesSucceeded);

// Whether both names reach one existing file, however each is spelled.
bool IsSameFile(const char* first, const char* second);

// The opening sequence of a command that writes a file from the disk (V, S,
// M), which also refuses an output file that is the disk itself, its image
// file or device under any name, before the file is created or emptied.
// Returns the sector buffer, or null after the message and the release.
BYTE* OpenDiskForOutputFile(BYTE drive, const char* outputFileName);
