/*
 * Keeps a running CRC32, SHA-1 and byte count over an image's bytes as they are added, and turns
 * them once into upper-case hexadecimal texts.
 */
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

ChecksumTexts ImageChecksums::Finish()
{
    ChecksumTexts texts;
    texts.bytes = size_;
    // Sized for the SHA-1's 40 digits and a null; the CRC32 uses the first nine places.
    char digits[2 * kSha1Bytes + 1];
    std::snprintf(digits, sizeof digits, "%08lX", crc_);
    texts.crc32 = digits;
    unsigned char digest[kSha1Bytes];
    // A failed SHA-1 leaves sha1 empty, which Print reads as no SHA-1.
    if (sha1_.Finish(digest)) {
        for (size_t i = 0; i < kSha1Bytes; ++i)
            std::snprintf(digits + 2 * i, 3, "%02X", digest[i]);
        texts.sha1 = digits;
    }
    return texts;
}

void ImageChecksums::Print(const char* name)
{
    const ChecksumTexts texts = Finish();
    if (texts.sha1.empty())
        PrintMessage("%s: %lu bytes, CRC32 %s; this system has no SHA-1.\n", name, texts.bytes, texts.crc32.c_str());
    else
        PrintMessage("%s: %lu bytes, CRC32 %s, SHA-1 %s\n", name, texts.bytes, texts.crc32.c_str(),
                     texts.sha1.c_str());
}
