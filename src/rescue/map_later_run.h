// V's runs with a map. The first makes a new image and its map. The later
// ones read only the sectors that the map does not mark as read, from
// whatever drive now holds the disk, into the image that the earlier runs
// made.
#pragma once

#include "../sector/sector_device.h"
#include "rescue_options.h"

#include <vector>

struct RescueFiles;

// The map's statuses are those of the image that the files' image, open to
// write, replaces; the disk is open and the buffer, which is freed, its
// sector buffer. Reads a track side per device call wherever the map lacks
// a sector, and each sector that such a call fails alone, with retries as
// the first run; a stop keeps what was read. Every sector that the map
// marks as read and that a call reads anyway must be as the image has it,
// and before anything goes into the image at least one such sector must
// read (a track side that holds them is read for that, where none that
// lacks sectors does). Refuses, with one line and changing nothing, an
// image that is not the map's size, a disk with one sector that differs,
// and one of which no such sector reads.
// Returns whether no sector is missing any more.
bool FillInImage(BYTE drive, BYTE* buffer, RescueFiles& files, const std::vector<char>& statuses,
                 const Rescue& rescue);

// The first run with a map writes a new image: an existing file of the
// image's name, which no map describes, could be the better copy and is
// refused, with a line. Returns whether it is refused; nothing is without a
// map.
bool RefuseImageWithoutMap(const char* fileName, const char* mapFile);
