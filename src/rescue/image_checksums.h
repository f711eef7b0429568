// The line that identifies an image as preservation lists do, by its size,
// CRC32 and SHA-1, computed as the image is written.
#pragma once

#include "../platform/sha1_digest.h"
#include "../sector/sector_device.h"

#include <string>

// The checksums as preservation lists write them: the CRC32 in 8 and the
// SHA-1 in 40 upper-case hexadecimal digits; the SHA-1 empty where the
// system has none.
struct ChecksumTexts {
    unsigned long bytes = 0;
    std::string crc32;
    std::string sha1;
};

class ImageChecksums {
public:
    // The image's next bytes, in order.
    void Add(const BYTE* bytes, size_t size);

    // The checksums of every byte added; once only.
    ChecksumTexts Finish();

    // "game.dsk: 737280 bytes, CRC32 5E1C2F0A, SHA-1 3F2A...", or without
    // the SHA-1, where the system has none, a line that says so. Finishes
    // the checksums.
    void Print(const char* name);

private:
    unsigned long size_ = 0;
    unsigned long crc_ = 0;
    Sha1Digest sha1_;
};
