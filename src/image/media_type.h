// The layout of virtual disk files and of the new images of each media type.
#pragma once

#include "../sector/sector_device.h"

// A whole 720 KB disk: what V and R move of a disk of no other media type.
constexpr int kWholeDiskSectors = 1440;
constexpr int kRootDirectorySectors = 7;

// Where a boot sector keeps the media descriptor of the disk it describes.
constexpr size_t kBootSectorMediaByte = 0x15;

struct MediaType {
    const char* optionCode;  // the "/M" value that selects it
    const char* name;        // "2DD, 9 sectors per track"
    const char* bootSectorFile;  // the base boot sector installed for it
    BYTE mediaDescriptor;
    int sectorsPerFat;
    int dataSectors;
    int heads;            // 80 tracks of each
    int sectorsPerTrack;
};

// The MSX media types of new images, which "/M" selects: 0 to 3.
constexpr int kNewImageMediaTypes = 4;
// A 1.44 MB disk, which is no MSX format: V and R copy it whole, and
// nothing makes one.
constexpr int kHighDensityDisk = 4;

// Indexed by media type: 2DD 9 sectors, 2DD 8 sectors, 1DD 9 sectors, 1DD 8
// sectors, then the 1.44 MB disk.
extern const MediaType kMediaTypes[5];

// The media type of a new image: any value other than 1, 2 or 3 is laid out
// as media type 0.
const MediaType& MediaTypeOf(int mediaType);

// The media type whose descriptor that is, or null.
const MediaType* MediaTypeOfDescriptor(BYTE mediaDescriptor);

// Boot sector, two FATs, root directory and data area.
int TotalSectors(const MediaType& media);

// The media type that a boot sector describes: its media descriptor and,
// agreeing with it, its total sectors, sectors per track and heads; -1 for
// any other boot sector.
int MediaTypeOfBootSector(const BYTE* bootSector);

// The media type of an image or disk of that many bytes, or -1.
int MediaTypeOfImageSize(long bytes);
