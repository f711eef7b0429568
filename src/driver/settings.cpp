#include "settings.h"

#include <cstring>

int g_mediaType = 0;
int g_commandLineMediaType = -1;
char g_baseBootSectorFile[kBaseBootSectorFileCapacity] = "";
bool g_baseBootSectorNamed = false;
bool g_verifyWrites = false;

void SetDefaultSettings()
{
    g_mediaType = 0;
    g_commandLineMediaType = -1;
    std::strcpy(g_baseBootSectorFile, "default.bsc");
    g_baseBootSectorNamed = false;
    g_verifyWrites = false;
}
