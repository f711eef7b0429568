// The layout of a new virtual disk file, written out from the table of where
// each region begins, to compare whole images against.
#pragma once

#include "test_files.h"

#include <ostream>

struct NewImageLayout {
    int mediaType;
    unsigned char mediaDescriptor;
    size_t secondFatByte;
    size_t fileLength;
};

inline std::ostream& operator<<(std::ostream& out, const NewImageLayout& layout)
{
    return out << "media type " << layout.mediaType;
}

// Media types 0 to 3: the first FAT always begins at byte 512.
extern const NewImageLayout kNewImageLayouts[4];

// The whole image that a boot sector and a layout make.
Bytes ExpectedNewImage(const Bytes& bootSector, const NewImageLayout& layout);

// The boot sector file shipped for the media type, in the source tree.
std::string ShippedBootSectorFile(int mediaType);

// A disk that F formats as the layout's media type: the new image with E5h,
// the filler byte of a format, in every sector of the data area.
Bytes FormattedDisk(const Bytes& bootSector, const NewImageLayout& layout);

// A disk of the media type's size whose boot sector is the one shipped for
// it, whose FAT begins with its media descriptor, and whose other bytes are
// patterned with the seed.
Bytes DiskOfMediaType(int mediaType, uint32_t seed);

// The line that M and N print before an image of the media type whose boot
// sector is for other media; empty when it is for the same.
std::string MediaMismatchLine(const Bytes& bootSector, int mediaType);
