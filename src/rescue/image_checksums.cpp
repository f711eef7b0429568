#include "image_checksums.h"

#include "../image/progress_line.h"
#include "../platform/sha1_digest.h"

#include <zlib.h>

#include <cstdio>

void PrintImageChecksums(const char* name, const std::vector<BYTE>& image)
{
    const unsigned long crc = crc32(crc32(0, Z_NULL, 0), image.data(), static_cast<uInt>(image.size()));
    unsigned char digest[kSha1Bytes];
    if (!ComputeSha1(image.data(), image.size(), digest)) {
        PrintMessage("%s: %lu bytes, CRC32 %08lX; this system has no SHA-1.\n", name,
                     static_cast<unsigned long>(image.size()), crc);
        return;
    }
    char sha1[2 * kSha1Bytes + 1];
    for (size_t i = 0; i < kSha1Bytes; ++i)
        std::snprintf(sha1 + 2 * i, 3, "%02X", digest[i]);
    PrintMessage("%s: %lu bytes, CRC32 %08lX, SHA-1 %s\n", name, static_cast<unsigned long>(image.size()), crc, sha1);
}
