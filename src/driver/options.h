// The options "/M" (media type of new images), "/B" (base boot sector file),
// "/V" (verify what R and B write), and V's "/R" (retries), "/L" (map file)
// and "/H" (checksums), "/I" (hash lists), from the environment variable VLDK and from the
// command line.
#pragma once

#include <string>

// Each returns false when a "/B" value does not fit in g_baseBootSectorFile;
// such a value leaves the name as it was. A "/R", "/L" or "/I" value that cannot
// be taken sets g_refusedOption.
bool ParseEnvironmentOptions(const char* text);
bool ParseCommandLineOptions(int argc, const char* const argv[], int first);

// Whether an option word is just an option's two characters, so that it takes
// the next word as its value.
bool TakesNextWord(const char* word);

// The option that a word beginning with "-" was meant to be, as it is
// written here ("-V": "/V", "-m19": "/m19", "--verify": "/V"), or empty when
// it means none.
std::string OptionMeantBy(const char* dashWord);
