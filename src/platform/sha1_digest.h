// SHA-1, from the system's own library where it has one: CryptoAPI on
// Windows, loaded at run time since the first Windows 95 lacks it; nettle,
// linked in, on Linux.
#pragma once

#include <cstddef>

constexpr size_t kSha1Bytes = 20;

// Returns false where the system offers no SHA-1.
bool ComputeSha1(const unsigned char* data, size_t size, unsigned char digest[kSha1Bytes]);
