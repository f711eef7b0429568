#include "dash_words.h"

#include "options.h"

#include <cstdio>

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
        const std::string meant = OptionMeantBy(word);
        if (meant.empty())
            std::fprintf(stderr, "%s is not an option; options begin with /\n", word);
        else
            std::fprintf(stderr, "%s is not an option; options begin with /: %s\n", word, meant.c_str());
        return false;
    }
    return true;
}
