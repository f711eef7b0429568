// What identifies an image file as preservation lists know it: its size,
// CRC32 and SHA-1, read back from the file as it was stored.
#pragma once

#include <string>

struct ImageIdentity {
    long bytes = 0;
    std::string crc32;  // 8 hexadecimal digits, upper case
    std::string sha1;   // 40 of them, or empty where the system has no SHA-1

    bool operator==(const ImageIdentity& other) const
    {
        return bytes == other.bytes && crc32 == other.crc32 && sha1 == other.sha1;
    }
};

// Reads the file through; false when it cannot be read.
bool IdentifyImage(const std::string& name, ImageIdentity& identity);
