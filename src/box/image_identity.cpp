/*
 * Streams the file through ImageChecksums in 8 KB chunks; on a read error, identity is left
 * untouched.
 */
#include "image_identity.h"

#include "../platform/windows_api.h"
#include "../rescue/image_checksums.h"

#include <cstdio>

bool IdentifyImage(const std::string& name, ImageIdentity& identity)
{
    std::FILE* file = OpenNamedFile(name.c_str(), "rb");
    if (file == nullptr)
        return false;
    ImageChecksums checksums;
    BYTE chunk[8192];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        checksums.Add(chunk, got);
    // The loop ends at end of file or on an error alike; ferror tells them apart.
    const bool read = !std::ferror(file);
    std::fclose(file);
    if (!read)
        return false;
    const ChecksumTexts texts = checksums.Finish();
    identity.bytes = static_cast<long>(texts.bytes);
    identity.crc32 = texts.crc32;
    identity.sha1 = texts.sha1;
    return true;
}
