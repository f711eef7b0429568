// Helpers for the files that the commands read and write.
#pragma once

#include "progress_line.h"
#include "../sector/sector_device.h"

#include <cstdio>

class OutputFile;

// Opens a virtual disk file with fopen, with a stream buffer that gathers 128
// sectors into each read or write of the file. The buffer is one for all:
// close the file before another is opened this way.
std::FILE* OpenImageFile(const char* name, const char* mode);

// Gives a stream opened otherwise the buffer of OpenImageFile.
void UseImageFileBuffer(std::FILE* file);

// The line after a read that did not give 512 bytes: the system's reason,
// or the file's size when it is too short.
void PrintReadFailure(const char* name, std::FILE* file);

// R and B read a file and write a drive: a file parameter that is a disk (a
// letter form, or a name that is a disk as an output would be) means that
// the two were swapped. Says so, with the command as it was meant, before
// anything is opened, and returns whether the source is refused. what says
// what the command does ("R writes a disk from an image").
bool RefuseDiskAsSource(const char* command, const char* what, const char* source, const char* driveParameter);

// Whether the input file opened; if not, prints "Can't open input Virtual
// disk file" and why.
bool InputOpened(std::FILE* file, const char* name);

// The image that R, B and C read, once the disk is open: null, after the
// lines of InputOpened, with the disk closed and its buffer freed.
std::FILE* OpenImageForDisk(const char* name, BYTE* buffer);

// Reads the first 512 bytes of the file, a boot sector, into the buffer; if
// it cannot, prints "Can't read Virtual disk file." and why.
bool ReadBootSectorFrom(std::FILE* file, const char* name, BYTE* buffer);

// Reads sector 0 of the disk into the buffer, unless a stop was asked for;
// a sector 0 that cannot be read prints "Can't read Real disk.".
bool ReadBootSectorOfDisk(BYTE drive, BYTE* buffer);

// The size of an open file in bytes, the stream put back at its start; -1
// when the stream cannot tell it (a pipe).
long ImageFileSize(std::FILE* file);

// How many names the existing file has (hard links); 0 when it cannot be
// told.
DWORD LinksOf(const char* name);

// Whether both names reach one existing file, however each is spelled.
bool IsSameFile(const char* first, const char* second);
// Whether two output names would be one file: one existing file, or names
// of one file in one folder once links are followed.
bool NameTheSameFile(const char* first, const char* second);

// The opening sequence of a command that writes a file from the disk (V, S,
// M): the drive named, into drive, an output name that is a disk refused
// before the disk is touched, the output opened (its name checked and its
// temporary file made) before any sector is read, the disk opened, an
// output file that is the disk itself, its image file or device under any
// name, refused before anything is written; the same for a map written
// with the file; and for S and M (command) an existing file that holds a
// disk's worth of files. Returns the sector buffer, or null after the
// message and the release.
BYTE* OpenDiskForOutputFile(const char* driveParameter, OutputFile& file, BYTE& drive, char command = 'V',
                            OutputFile* map = nullptr);
