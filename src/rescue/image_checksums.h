// The line that identifies an image as preservation lists do, by its size,
// CRC32 and SHA-1.
#pragma once

#include "../sector/sector_device.h"

#include <vector>

// "game.dsk: 737280 bytes, CRC32 5E1C2F0A, SHA-1 3F2A...", or without the
// SHA-1, where the system has none, a line that says so.
void PrintImageChecksums(const char* name, const std::vector<BYTE>& image);
