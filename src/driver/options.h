// The options "/M" (media type of new images), "/B" (base boot sector file),
// "/V" (verify what R and B write), and V's "/R" (retries), "/L" (map file)
// and "/H" (checksums), from the environment variable VLDK and from the
// command line.
#pragma once

// Each returns false when a "/B" value does not fit in g_baseBootSectorFile;
// such a value leaves the name as it was. A "/R" or "/L" value that cannot
// be taken sets g_refusedOption.
bool ParseEnvironmentOptions(const char* text);
bool ParseCommandLineOptions(int argc, const char* const argv[], int first);
