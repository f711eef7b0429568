/*
 * Holds the settings that options set and commands read; SetDefaultSettings restores their
 * starting values and must run before the VLDK and command-line options are parsed.
 */
#include "settings.h"

#include <cstring>

int g_mediaType = 0;
int g_commandLineMediaType = -1;
char g_baseBootSectorFile[kBaseBootSectorFileCapacity] = "";
bool g_baseBootSectorNamed = false;
bool g_verifyWrites = false;
int g_retries = 0;
char g_mapFile[kBaseBootSectorFileCapacity] = "";
bool g_printHashes = false;
char g_hashListPath[kBaseBootSectorFileCapacity] = "";
bool g_diskBox = false;
const char* g_refusedOption = nullptr;

void SetDefaultSettings()
{
    g_mediaType = 0;
    g_commandLineMediaType = -1;
    // Kept unless a /B option names a file or a one-parameter F or N takes the media type's
    // installed file.
    std::strcpy(g_baseBootSectorFile, "default.bsc");
    g_baseBootSectorNamed = false;
    g_verifyWrites = false;
    g_retries = 0;
    g_mapFile[0] = '\0';
    g_printHashes = false;
    g_hashListPath[0] = '\0';
    g_diskBox = false;
    g_refusedOption = nullptr;
}
