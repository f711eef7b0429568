// Helpers for the files that the commands read and write.
#pragma once

#include "../sector/sector_device.h"

#include <cstdio>

// Opens a virtual disk file with fopen, with a stream buffer that gathers 128
// sectors into each read or write of the file. The buffer is one for all:
// close the file before another is opened this way.
std::FILE* OpenImageFile(const char* name, const char* mode);

// The size of an open file in bytes, the stream put back at its start; -1
// when the stream cannot tell it (a pipe).
long ImageFileSize(std::FILE* file);

// Whether both names reach one existing file, however each is spelled.
bool IsSameFile(const char* first, const char* second);

// The opening sequence of a command that writes a file from the disk (V, S,
// M): the drive named, into drive, an output name that is a disk refused
// before the disk is touched, the disk opened, and an output file that is
// the disk itself, its image file or device under any name, refused before
// the file is created. Returns the sector buffer, or null after the message
// and the release.
BYTE* OpenDiskForOutputFile(const char* driveParameter, const char* outputFileName, BYTE& drive);
