// V's reads of whole track sides, one device call each, and what follows
// when that call fails: the question whether the disk is still there, then
// the sectors alone.
#pragma once

#include "lone_sector_reads.h"

// One call for the track side of count sectors from first. When it fails
// after the disk gave sectors before, the drive is asked whether it still
// holds the disk, as an error alone does not tell: when not, says "The disk
// went away at sector %d." and sets wentAway. Returns whether the call read
// the track side, whose sectors then have their status.
bool ReadTrackOnce(BYTE drive, int first, DWORD count, BYTE* buffer, SectorReads& reads);

// Reads a track side into the buffer with one call to the device. When that
// call fails and the disk is still there, each of its sectors is read alone,
// so that every sector that cannot be read is reported, tried again as often
// as asked and stored as zeros, and every other is kept, as if the disk were
// read sector by sector. Returns false when the disk went away.
bool ReadTrack(BYTE drive, int first, DWORD count, BYTE* buffer, SectorReads& reads);
