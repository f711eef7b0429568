#include "image_identity.h"

#include "../platform/sha1_digest.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace {

std::string Hex(const unsigned char* bytes, size_t count)
{
    std::string text;
    char digits[3];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        text += digits;
    }
    return text;
}

}  // namespace

bool IdentifyImage(const std::string& name, ImageIdentity& identity)
{
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::vector<unsigned char> bytes;
    unsigned char chunk[8192];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool read = !std::ferror(file);
    std::fclose(file);
    if (!read)
        return false;
    identity.bytes = static_cast<long>(bytes.size());
    const unsigned long crc = crc32(crc32(0, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size()));
    char crcDigits[9];
    std::snprintf(crcDigits, sizeof crcDigits, "%08lX", crc);
    identity.crc32 = crcDigits;
    unsigned char digest[kSha1Bytes];
    identity.sha1 = ComputeSha1(bytes.data(), bytes.size(), digest) ? Hex(digest, kSha1Bytes) : "";
    return true;
}
