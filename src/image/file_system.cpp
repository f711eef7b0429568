/*
 * Lays out the empty FAT12 file system of a new disk in this order: the boot sector, two FATs of
 * sectorsPerFat sectors each, then the root directory.
 */
#include "file_system.h"

#include <cstdio>
#include <cstring>

int FileSystemSectors(const MediaType& media) { return 1 + 2 * media.sectorsPerFat + kRootDirectorySectors; }

bool IsFirstFatSector(const MediaType& media, int sector)
{
    // The second FAT begins right after the first: with 3 sectors per FAT, that is sectors 1 and
    // 4.
    return sector == 1 || sector == 1 + media.sectorsPerFat;
}

void MakeFirstFatSector(const MediaType& media, BYTE* sector)
{
    std::memset(sector, 0, kSectorSize);
    sector[0] = media.mediaDescriptor;
    // The media descriptor followed by two 0xFF bytes fills FAT12's two reserved entries; every
    // later entry stays zero, meaning free.
    sector[1] = 0xFF;
    sector[2] = 0xFF;
}

void ReportMediaMismatch(BYTE mediaDescriptor, int mediaType, const char* what)
{
    const MediaType& chosen = MediaTypeOf(mediaType);
    // Nothing is printed when the descriptor already fits the chosen type.
    if (mediaDescriptor == chosen.mediaDescriptor)
        return;
    if (const MediaType* described = MediaTypeOfDescriptor(mediaDescriptor))
        std::fprintf(stderr, "The boot sector is for media %02X (%s); the new %s is %s.\n", mediaDescriptor,
                     described->name, what, chosen.name);
    else
        std::fprintf(stderr, "The boot sector is for media %02X; the new %s is %s.\n", mediaDescriptor, what,
                     chosen.name);
}
