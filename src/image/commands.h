// The six command routines. Each prints its own progress and failure lines
// and returns whether it succeeded.
#pragma once

#include "../sector/sector_device.h"

class OutputFile;

bool CopyDiskToImage(const char* driveParameter, const char* fileName);
// With verify, R and B then read back from the disk what they wrote.
bool CopyImageToDisk(const char* fileName, const char* driveParameter, bool verify);
bool WriteBootSectorToDisk(const char* fileName, const char* driveParameter, bool verify);
bool SaveBootSectorToFile(const char* driveParameter, const char* fileName);
bool MakeImageFromDisk(const char* driveParameter, const char* newFileName, int mediaType);
bool MakeImageFromFile(const char* sourceFileName, const char* newFileName, int mediaType);

// Writes sectors 1 onward of a new image from the first 1024 bytes of the
// buffer, then puts the file in place when complete and frees the buffer,
// on every path.
bool WriteNewImageBody(BYTE* buffer, OutputFile& file, int mediaType);
