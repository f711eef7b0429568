/*
 * Holds the five disk layouts and finds the layout that a media type number, a media descriptor, a
 * boot sector or an image size names.
 */
#include "media_type.h"

const MediaType kMediaTypes[5] = {
    {"29", "2DD, 9 sectors per track", "default.bsc", 0xF9, 3, 1426, 2, 9},
    {"28", "2DD, 8 sectors per track", "2dd8.bsc", 0xFB, 2, 1268, 2, 8},
    {"19", "1DD, 9 sectors per track", "1dd9.bsc", 0xF8, 2, 708, 1, 9},
    {"18", "1DD, 8 sectors per track", "1dd8.bsc", 0xFA, 1, 630, 1, 8},
    // Its file system is never made: its data sectors only bring its total
    // to the 2880 sectors of the disk.
    {"", "2HD, 18 sectors per track", "", 0xF0, 9, 2854, 2, 18},
};

const MediaType& MediaTypeOf(int mediaType)
{
    const unsigned index = static_cast<unsigned>(mediaType);
    // The unsigned cast turns negative values into large ones, so -1, like 4, falls back to type
    // 0.
    return kMediaTypes[index < kNewImageMediaTypes ? index : 0];
}

int TotalSectors(const MediaType& media)
{
    // Type 0 gives 1 + 2 * 3 + 7 + 1426 = 1440 sectors; type 4 gives 1 + 18 + 7 + 2854 = 2880.
    return 1 + 2 * media.sectorsPerFat + kRootDirectorySectors + media.dataSectors;
}

const MediaType* MediaTypeOfDescriptor(BYTE mediaDescriptor)
{
    for (const MediaType& media : kMediaTypes) {
        if (media.mediaDescriptor == mediaDescriptor)
            return &media;
    }
    return nullptr;
}

namespace {

// A little-endian 16-bit field of a boot sector.
int Field(const BYTE* sector, size_t offset) { return sector[offset] | sector[offset + 1] << 8; }

}  // namespace

int MediaTypeOfBootSector(const BYTE* bootSector)
{
    for (int type = 0; type <= kHighDensityDisk; ++type) {
        const MediaType& media = kMediaTypes[type];
        // The total sectors at 0x13, sectors per track at 0x18 and heads at 0x1A must all agree
        // with the descriptor; unlike MediaTypeOf, this also matches the 1.44 MB type 4.
        if (bootSector[kBootSectorMediaByte] == media.mediaDescriptor && Field(bootSector, 0x13) == TotalSectors(media)
            && Field(bootSector, 0x18) == media.sectorsPerTrack && Field(bootSector, 0x1A) == media.heads)
            return type;
    }
    return -1;
}

int MediaTypeOfImageSize(long bytes)
{
    for (int type = 0; type <= kHighDensityDisk; ++type) {
        // 737,280 bytes gives type 0, and 1,474,560 bytes gives type 4.
        if (bytes == TotalSectors(kMediaTypes[type]) * static_cast<long>(kSectorSize))
            return type;
    }
    return -1;
}
