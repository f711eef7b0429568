// The three settings that options change.
#pragma once

#include "../platform/windows_api.h"

#include <cstddef>

// Room for the base boot sector file name, its terminator included: as long
// a path as the platform takes.
constexpr size_t kBaseBootSectorFileCapacity = MAX_PATH;

extern int g_mediaType;
// The media type that a "/M" on the command line gave, -1 without one: V and
// M take the type of the disk in the drive unless the command line names one.
extern int g_commandLineMediaType;
extern char g_baseBootSectorFile[kBaseBootSectorFileCapacity];
// Whether a "/B" option named the base boot sector file.
extern bool g_baseBootSectorNamed;
// Whether R and B read back what they wrote.
extern bool g_verifyWrites;

void SetDefaultSettings();
