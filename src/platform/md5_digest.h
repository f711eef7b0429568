// MD5, which some hash lists give in place of SHA-1, from the same system
// library as SHA-1.
#pragma once

#include <cstddef>

constexpr size_t kMd5Bytes = 16;

// Returns false where the system offers no MD5.
bool ComputeMd5(const unsigned char* data, size_t size, unsigned char digest[kMd5Bytes]);
