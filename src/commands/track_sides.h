// How V, R and C move a disk: a track side per device call, numbered as
// its media type; the reading of one is the rescue's ReadTrack.
#pragma once

#include "../image/media_type.h"
#include "../sector/sector_device.h"

// The sectors that V, R and C move of a disk of the media type, a track
// side at a time (half of one on a 1.44 MB disk, whose track sides are
// larger than a device call moves), and how many make such a step.
struct Layout {
    const MediaType* media;
    int sectors;
    int trackSectors;
};

Layout LayoutOf(int mediaType);

// The sectors of the track side that begins at first.
DWORD SectorsOfTrack(const Layout& layout, int first);

// Numbers the disk as the media type, and says which type it is unless it
// is a whole 720 KB disk ("The image is 1DD, 9 sectors per track: 720
// sectors."); what names the disk or the image.
Layout UseMediaType(BYTE drive, int mediaType, const char* what);

// Whether the disk in the drive holds every sector of the layout, where the
// system tells its size; if not, says so.
bool DriveHoldsLayout(BYTE drive, const Layout& layout);
