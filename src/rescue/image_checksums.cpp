#include "image_checksums.h"

#include "../image/progress_line.h"

#include <zlib.h>

#include <cstdio>

void ImageChecksums::Add(const BYTE* bytes, size_t size)
{
    crc_ = crc32(crc_, bytes, static_cast<uInt>(size));
    sha1_.Add(bytes, size);
    size_ += static_cast<unsigned long>(size);
}

void ImageChecksums::Print(const char* name)
{
    unsigned char digest[kSha1Bytes];
    if (!sha1_.Finish(digest)) {
        PrintMessage("%s: %lu bytes, CRC32 %08lX; this system has no SHA-1.\n", name, size_, crc_);
        return;
    }
    char sha1[2 * kSha1Bytes + 1];
    for (size_t i = 0; i < kSha1Bytes; ++i)
        std::snprintf(sha1 + 2 * i, 3, "%02X", digest[i]);
    PrintMessage("%s: %lu bytes, CRC32 %08lX, SHA-1 %s\n", name, size_, crc_, sha1);
}
