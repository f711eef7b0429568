#include "media_type.h"

const MediaType kMediaTypes[4] = {
    {"29", "2DD, 9 sectors per track", 0xF9, 3, 1426},
    {"28", "2DD, 8 sectors per track", 0xFB, 2, 1268},
    {"19", "1DD, 9 sectors per track", 0xF8, 2, 708},
    {"18", "1DD, 8 sectors per track", 0xFA, 1, 630},
};

const MediaType& MediaTypeOf(int mediaType)
{
    const unsigned index = static_cast<unsigned>(mediaType);
    return kMediaTypes[index <= 3 ? index : 0];
}

int TotalSectors(const MediaType& media)
{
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
