// The empty FAT12 file system of a new disk of a media type, as N writes
// it into an image and F onto a formatted disk: the boot sector, both FATs
// with the media descriptor in their first entry, and an empty root
// directory.
#pragma once

#include "media_type.h"

// The sectors that hold it, from sector 0: the data area begins after them.
int FileSystemSectors(const MediaType& media);

// Whether sector n (from 1) of a new disk is the first sector of a FAT; every
// other sector after the boot sector is zeros.
bool IsFirstFatSector(const MediaType& media, int sector);

// Writes into sector (512 bytes) the first sector of a FAT of the media type.
void MakeFirstFatSector(const MediaType& media, BYTE* sector);

// The boot sector is not fitted to the media type, and FAT tools refuse a
// disk whose boot sector describes another: says so when they differ, of
// what ("image", "disk") is made.
void ReportMediaMismatch(BYTE mediaDescriptor, int mediaType, const char* what);
