// How V ends once it has read what it could of the disk: the closing account
// of the sectors it could not read, the image put in place, the map of a
// rescue written, and the image's checksums.
#pragma once

#include "../sector/sector_device.h"
#include "rescue_options.h"
#include "lone_sector_reads.h"

#include <vector>

class OutputFile;

// The image is in the file, written and not yet committed. Without a map,
// an image with sectors that could not be read does not take the place of
// an existing file, which may be the better copy: it is kept beside it under
// a free name that a line gives. With hashes asked for, the line of the
// image's checksums ends it. Returns whether the image (and the map) are in
// place.
bool KeepReadImage(OutputFile& file, const char* fileName, const std::vector<BYTE>& image, const SectorReads& reads,
                   const Rescue& rescue);
