// The line that identifies an image as preservation lists do, by its size,
// CRC32 and SHA-1, computed as the image is written.
#pragma once

#include "../platform/sha1_digest.h"
#include "../sector/sector_device.h"

class ImageChecksums {
public:
    // The image's next bytes, in order.
    void Add(const BYTE* bytes, size_t size);

    // "game.dsk: 737280 bytes, CRC32 5E1C2F0A, SHA-1 3F2A...", or without
    // the SHA-1, where the system has none, a line that says so.
    void Print(const char* name);

private:
    unsigned long size_ = 0;
    unsigned long crc_ = 0;
    Sha1Digest sha1_;
};
