// Disks formatted for a capacity that no MSX type has, such as a 1.44 MB
// disk: no MSX drive reads them.
#pragma once

#include "../sector/sector_device.h"

#include <string>

// The sectors of the disk in the drive when no MSX type has that many (2880
// for a 1.44 MB disk), where the system tells them; else 0.
DWORD SectorsOfOtherCapacity(BYTE drive);

// Whether sector 0 shows the disk formatted for that many sectors: a boot
// sector that says so, or the filler byte of a fresh format (F6h or E5h) in
// every byte. The size alone does not tell: a loop device that F formatted for the
// MSX keeps its size, and DOS may give a drive's default size for a disk
// whose boot sector it cannot read.
bool FormattedFor(const BYTE* bootSector, DWORD sectors);

// "1.44 MB (2880 sectors)".
std::string CapacityName(DWORD sectors);

// R and B write MSX disks: a disk formatted for another capacity is refused
// before the first write, with a line that says how to format it, naming the
// drive as the user did. Reads sector 0 into sector. Returns whether the
// disk is refused.
bool RefuseOtherCapacity(BYTE drive, const char* driveParameter, BYTE* sector);
