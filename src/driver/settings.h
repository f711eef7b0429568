// The three settings that options change.
#pragma once

#include <cstddef>

// Room for the base boot sector file name, its terminator included.
constexpr size_t kBaseBootSectorFileCapacity = 68;

extern int g_mediaType;
extern char g_baseBootSectorFile[kBaseBootSectorFileCapacity];
// Whether R and B read back what they wrote.
extern bool g_verifyWrites;

void SetDefaultSettings();
