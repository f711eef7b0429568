/*
 * Finds where the command line's parameters end and its options begin: the first word starting
 * with "/" opens the options, unless it reads as a path into an existing folder.
 */
#include "leading_count.h"

#include "../platform/windows_api.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool IsPathParameter(const char* word)
{
    if (!kPathsBeginWithSlash)
        return false;
    const char* lastSlash = std::strrchr(word, '/');
    // A word whose only "/" is its first, such as "/V" or "/m19", is always an option.
    if (lastSlash == word)
        return false;
    // For "/home/me/game.dsk" this checks that "/home/me" is an existing directory.
    const DWORD attributes = GetFileAttributesA(std::string(word, lastSlash).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

int FindLeadingCount(int argc, const char* const argv[])
{
    for (int position = 1; position < argc; ++position) {
        if (argv[position][0] == '/' && !IsPathParameter(argv[position]))
            return position;
    }
    return argc;
}

void ExplainPathTakenForOption(const char* word)
{
    if (!kPathsBeginWithSlash || word == nullptr || word[0] != '/')
        return;
    const char* lastSlash = std::strrchr(word, '/');
    if (lastSlash != word)
        std::fprintf(stderr, "%s is taken for an option: there is no folder %s\n", word,
                     std::string(word, lastSlash).c_str());
}
