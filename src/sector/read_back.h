// Reading back from the disk what a command wrote to it.
#pragma once

#include "sector_device.h"

// Closes the disk, which writes out and drops what the system holds of it,
// and opens it again with the opening sequence, so that what is read next
// comes from the medium. Returns whether it opened; if not (or when what was
// written could not be written out), the message is printed and
// g_diskHandle is null.
bool ReopenDisk(BYTE drive);

// Whether the sector, read from the disk into readBack (512 bytes), holds the
// expected bytes. A read that reports success and moves nothing never
// matches: readBack first holds the complement of every expected byte.
bool SectorReadsBack(BYTE drive, DWORD sector, const BYTE* expected, BYTE* readBack);

// The same for count sectors from first on, read in one call.
bool SectorsReadBack(BYTE drive, DWORD first, DWORD count, const BYTE* expected, BYTE* readBack);
