/*
 * Turns a media type into a Layout, the sectors to move and how many each step takes, and sets the
 * drive's geometry to that type before any sector moves; DriveHoldsLayout then checks the drive
 * against it.
 */
#include "track_sides.h"

#include "../sector/disk_numbering.h"
#include "../sector/disk_opening.h"

#include <algorithm>
#include <cstdio>

Layout LayoutOf(int mediaType)
{
    const MediaType& media = kMediaTypes[mediaType];
    // A step is the type's track side, cut to kTrackSectors where a side is larger.
    return {&media, TotalSectors(media), std::min(media.sectorsPerTrack, static_cast<int>(kTrackSectors))};
}

DWORD SectorsOfTrack(const Layout& layout, int first)
{
    // Only the last step can be short: its count is what remains, layout.sectors - first.
    return static_cast<DWORD>(std::min(layout.trackSectors, layout.sectors - first));
}

Layout UseMediaType(BYTE drive, int mediaType, const char* what)
{
    const MediaType& media = kMediaTypes[mediaType];
    const Layout layout = LayoutOf(mediaType);
    SetDiskGeometry(drive, media.heads, media.sectorsPerTrack);
    if (mediaType != 0)
        std::fprintf(stderr, "The %s is %s: %d sectors.\n", what, media.name, layout.sectors);
    return layout;
}

bool DriveHoldsLayout(BYTE drive, const Layout& layout)
{
    const DWORD held = g_sectorDevice->DiskSectors(g_diskHandle, drive);
    // DriveSector maps the image's last sector to the drive's numbering, and + 1 makes it a count;
    // a held of 0 means the system tells no size, and the layout is taken as fitting.
    const DWORD needed = DriveSector(static_cast<DWORD>(layout.sectors - 1)) + 1;
    if (held == 0 || needed <= held)
        return true;
    std::fprintf(stderr, "The drive holds %lu sectors; the image is %s: %d.\n", static_cast<unsigned long>(held),
                 layout.media->name, layout.sectors);
    return false;
}
