// How V ends once it has read what it could of the disk: the closing account
// of the sectors it could not read, the image and the map of what was read
// put in place together, the image's checksums, and the command that reads
// what is still missing.
#pragma once

#include "../sector/sector_device.h"
#include "image_checksums.h"
#include "lone_sector_reads.h"
#include "rescue_options.h"

#include <string>
#include <vector>

class OutputFile;

// What V tells of the image it kept, beyond success, for the log of a run of
// disks: the sectors of the image that hold no sector of the disk, and what
// the hash lists call the image.
struct DiskFacts {
    int unreadSectors = -1;  // -1: V kept no image
    std::string listedAs;    // empty without hash lists
};

// The files of a rescue, opened before the disk is read: the image and the
// map that /L names (unopened without /L).
struct RescueFiles {
    const char* driveParameter;  // as the user gave it, for the later command
    OutputFile& image;
    OutputFile& map;
    ImageChecksums checksums;  // of what was written to the image
    DiskFacts facts;           // of the image once it is kept
};

// The image is in its file, written and not yet committed; stoppedAt is the
// sector where a stop asked for ended the reading, or -1. Without /L an
// image file with sectors that could not be read has a map all the same:
// "game.map" beside "game.dsk", or the first free name of that form, which
// replaces nothing; without /L, such an image goes beside an existing file
// of its name, which may be the better copy. With a map,
// the image and the map are written out to the disk and put in place
// together, the map last, only when both are complete: when the map cannot
// be written or may not be replaced, nothing is replaced, and both are kept
// beside the image's name under free names that a line gives. With hashes
// asked for, the line of the image's checksums follows; the last line says
// where a stop left the image, or the command that reads what is missing.
// Returns whether the image (and its map) are in place.
bool KeepReadImage(RescueFiles& files, const SectorReads& reads, const Rescue& rescue, int stoppedAt);
