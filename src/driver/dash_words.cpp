#include "dash_words.h"

#include "options.h"

#include <cstdio>
#include <cstring>

bool RefuseDashWords(int argc, const char* const argv[], int leadingCount)
{
    for (int position = 2; position < argc; ++position) {
        const char* word = argv[position];
        if (position >= leadingCount && TakesNextWord(word)) {
            ++position;
            continue;
        }
        if (word[0] != '-' || word[1] == '\0')
            continue;
        // A word of one dash that means no option, or that holds a dot as a
        // file name does, may be a file's name: the line says how to name it.
        const std::string meant = OptionMeantBy(word);
        const bool fileName = word[1] != '-' && (meant.empty() || std::strchr(word, '.') != nullptr);
        std::fprintf(stderr, "%s is not an option", word);
        if (!meant.empty() || !fileName)
            std::fprintf(stderr, "; options begin with /%s%s", meant.empty() ? "" : ": ", meant.c_str());
        if (fileName)
            std::fprintf(stderr, "; a file of that name is ./%s", word);
        std::fprintf(stderr, "\n");
        return false;
    }
    return true;
}
