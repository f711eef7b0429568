/*
 * Builds the byte images that tests compare whole disks and files against, from a boot sector and
 * one row of the layout table: a new image, a formatted disk, a patterned disk of a media type,
 * and the line printed when a boot sector's media byte disagrees. Each media-type argument indexes
 * four-entry arrays with no range check, so it must be 0 to 3.
 */
#include "image_layout.h"

#include <algorithm>
#include <cstdio>

const NewImageLayout kNewImageLayouts[4] = {
    {0, 0xF9, 2048, 737280},
    {1, 0xFB, 1536, 655360},
    {2, 0xF8, 1536, 368640},
    {3, 0xFA, 1024, 327680},
};

std::string ShippedBootSectorFile(int mediaType)
{
    static const char* const files[4] = {"default.bsc", "2dd8.bsc", "1dd9.bsc", "1dd8.bsc"};
    return std::string(VELDISK_SOURCE_DIR "/") + files[mediaType];
}

Bytes FormattedDisk(const Bytes& bootSector, const NewImageLayout& layout)
{
    Bytes disk = ExpectedNewImage(bootSector, layout);
    // The data area begins after the second FAT, then one FAT's length more (the first FAT spans
    // byte 512 up to the second), then seven more sectors: for type 0, 2048 + 1536 + 3584 = 7168.
    const size_t dataStart = layout.secondFatByte + (layout.secondFatByte - 512) + 7 * 512;
    std::fill(disk.begin() + static_cast<long>(dataStart), disk.end(), 0xE5);
    return disk;
}

Bytes DiskOfMediaType(int mediaType, uint32_t seed)
{
    const Bytes boot = ReadFileBytes(ShippedBootSectorFile(mediaType));
    Bytes disk = DiskPattern(static_cast<uint32_t>(kNewImageLayouts[mediaType].fileLength / 512), seed);
    std::copy(boot.begin(), boot.end(), disk.begin());
    disk[512] = kNewImageLayouts[mediaType].mediaDescriptor;
    return disk;
}

std::string MediaMismatchLine(const Bytes& bootSector, int mediaType)
{
    static const char* const names[4] = {"2DD, 9 sectors per track", "2DD, 8 sectors per track",
                                         "1DD, 9 sectors per track", "1DD, 8 sectors per track"};
    const unsigned char media = bootSector[0x15];
    if (media == kNewImageLayouts[mediaType].mediaDescriptor)
        return "";
    std::string described;
    // A byte matching no row leaves the parenthesis out, so the message shows only the hex value.
    for (const NewImageLayout& layout : kNewImageLayouts) {
        if (layout.mediaDescriptor == media)
            described = std::string(" (") + names[layout.mediaType] + ")";
    }
    // Two hex digits and the terminator fill the three bytes.
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", media);
    return "The boot sector is for media " + std::string(hex) + described + "; the new image is " + names[mediaType]
        + ".\n";
}

Bytes ExpectedNewImage(const Bytes& bootSector, const NewImageLayout& layout)
{
    Bytes image(layout.fileLength, 0);
    std::copy(bootSector.begin(), bootSector.begin() + 512, image.begin());
    for (size_t fat : {size_t{512}, layout.secondFatByte}) {
        image[fat] = layout.mediaDescriptor;
        image[fat + 1] = 0xFF;
        image[fat + 2] = 0xFF;
    }
    return image;
}
