// The settings that options change.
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
// How V rescues a worn disk: how many more times it reads a sector that
// failed (0: none), the map of the sectors read ("" for none), and whether
// it ends with the image's checksums.
constexpr int kMostRetries = 99;
extern int g_retries;
extern char g_mapFile[kBaseBootSectorFileCapacity];
extern bool g_printHashes;
// The file or folder of the hash lists that V and I name images from ("" for
// none).
extern char g_hashListPath[kBaseBootSectorFileCapacity];
// Whether V, R and F run on one disk after another (/D).
extern bool g_diskBox;
// The line that refuses an option's value, null when every value was taken:
// a rescue option typed wrong must not be passed over in silence.
extern const char* g_refusedOption;

void SetDefaultSettings();
