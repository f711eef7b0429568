#include "options.h"

#include "settings.h"
#include "../image/media_type.h"

#include <cstring>
#include <string>

namespace {

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(const char* a, const char* b)
{
    while (*a != '\0' && FoldAscii(*a) == FoldAscii(*b)) {
        ++a;
        ++b;
    }
    return FoldAscii(*a) == FoldAscii(*b);
}

// An option is named by the first two characters of its word or token, in
// either case; whatever follows belongs to its value.
bool IsOption(const char* unit, char letter) { return unit[0] == '/' && FoldAscii(unit[1]) == letter; }

// Only the first two characters of a "/M" value count; a value that matches
// no code leaves the media type as it was. Returns the type set, or -1.
int SetMediaTypeFromCode(const char* value)
{
    for (int type = 0; type < kNewImageMediaTypes; ++type) {
        if (std::strncmp(value, kMediaTypes[type].optionCode, 2) == 0)
            return g_mediaType = type;
    }
    return -1;
}

// A name that does not fit is not cut short, which could name another file:
// it leaves the name as it was.
bool SetName(char* name, const char* value, size_t length)
{
    if (length >= kBaseBootSectorFileCapacity)
        return false;
    std::memcpy(name, value, length);
    name[length] = '\0';
    return true;
}

// The value options; each returns false when a "/B" value does not fit. A
// value that is missing (the option ends the line) is null: /M and /B are
// then passed over, and /R and /L, which a rescue must not lose, refused.
bool SetMediaType(const char* value, size_t, bool commandLine)
{
    if (value == nullptr)
        return true;
    const int type = SetMediaTypeFromCode(value);
    if (type >= 0 && commandLine)
        g_commandLineMediaType = type;
    return true;
}

bool SetBaseBootSectorFile(const char* value, size_t length, bool)
{
    if (value == nullptr)
        return true;
    g_baseBootSectorNamed = true;
    return SetName(g_baseBootSectorFile, value, length);
}

// A number from 1 to 99 in decimal digits, nothing else.
bool SetRetries(const char* value, size_t length, bool)
{
    int retries = value == nullptr || length == 0 ? -1 : 0;
    for (size_t i = 0; i < length && retries >= 0; ++i) {
        const bool digit = value[i] >= '0' && value[i] <= '9';
        retries = digit && retries <= kMostRetries ? retries * 10 + (value[i] - '0') : -1;
    }
    if (retries >= 1 && retries <= kMostRetries)
        g_retries = retries;
    else
        g_refusedOption = "/R takes a number of retries from 1 to 99.";
    return true;
}


bool SetHashListPath(const char* value, size_t length, bool)
{
    if (length == 0 || !SetName(g_hashListPath, value, length))
        g_refusedOption = "/I takes the file or folder of your hash lists, as long as a path may be.";
    return true;
}

// Every option: its letter, the long name that users of other programs may
// type for it ("--verify"), and what it sets: a value option's setter, or a
// switch's flag (the rest of a switch's word is passed over).
struct Option {
    char letter;
    const char* longName;
    bool (*set)(const char* value, size_t length, bool commandLine);
    bool* flag;
};

bool SetMapFile(const char* value, size_t length, bool);

const Option kOptions[] = {
    {'M', "media", SetMediaType, nullptr},
    {'B', "boot", SetBaseBootSectorFile, nullptr},
    {'R', "retries", SetRetries, nullptr},
    {'L', "map", SetMapFile, nullptr},
    {'V', "verify", nullptr, &g_verifyWrites},
    {'H', "hash", nullptr, &g_printHashes},
    {'I', "identify", SetHashListPath, nullptr},
    {'D', "disks", nullptr, &g_diskBox},
};

// The option that the word or token names, or null.
const Option* OptionOf(const char* unit)
{
    for (const Option& option : kOptions) {
        if (IsOption(unit, option.letter))
            return &option;
    }
    return nullptr;
}

// A value that is itself an option word ("/L /H") means a map name left
// out, not a map to write over the option's name; a path with folders
// ("/home/me/game.map") is a name.
bool SetMapFile(const char* value, size_t length, bool)
{
    static std::string refusal;
    const std::string word = value != nullptr ? std::string(value, length) : "";
    if (!word.empty() && word.find('/', 1) == std::string::npos && OptionOf(word.c_str()) != nullptr) {
        refusal = "/L takes the name of a map file; " + word + " is an option.";
        g_refusedOption = refusal.c_str();
    } else if (word.empty() || !SetName(g_mapFile, value, length)) {
        g_refusedOption = "/L takes the name of a map file, as long as a path may be.";
    }
    return true;
}

// The value option that the word or token names, or null; a switch that it
// names is set.
const Option* ValueOptionOf(const char* unit)
{
    const Option* option = OptionOf(unit);
    if (option == nullptr || option->flag == nullptr)
        return option;
    *option->flag = true;
    return nullptr;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

const char* SkipSeparators(const char* text)
{
    while (IsSeparator(*text))
        ++text;
    return text;
}

size_t TokenLength(const char* token)
{
    size_t length = 0;
    while (token[length] != '\0' && !IsSeparator(token[length]))
        ++length;
    return length;
}

}  // namespace

bool TakesNextWord(const char* word)
{
    const Option* option = OptionOf(word);
    return option != nullptr && option->set != nullptr && word[2] == '\0';
}

std::string OptionMeantBy(const char* dashWord)
{
    for (const Option& option : kOptions) {
        if (dashWord[1] == '-') {
            if (SameIgnoringCase(dashWord + 2, option.longName))
                return std::string("/") + option.letter;
        } else if (FoldAscii(dashWord[1]) == option.letter) {
            return std::string("/") + (dashWord + 1);
        }
    }
    return "";
}

bool ParseCommandLineOptions(int argc, const char* const argv[], int first)
{
    bool namesFit = true;
    for (int position = first; position < argc; ++position) {
        const char* word = argv[position];
        const Option* option = ValueOptionOf(word);
        if (option == nullptr)
            continue;
        // An option word of just its two characters takes the next word,
        // whatever it holds, as its value.
        const char* value = word + 2;
        if (*value == '\0')
            value = ++position < argc ? argv[position] : nullptr;
        namesFit = option->set(value, value != nullptr ? std::strlen(value) : 0, true) && namesFit;
    }
    return namesFit;
}

bool ParseEnvironmentOptions(const char* text)
{
    bool namesFit = true;
    const char* token = SkipSeparators(text);
    while (*token != '\0') {
        if (const Option* option = ValueOptionOf(token)) {
            // A token of just the option's two characters takes the next
            // token as its value, which is then the token to move past.
            const char* value = token + 2;
            if (TokenLength(value) == 0) {
                value = SkipSeparators(value);
                if (*value == '\0') {
                    namesFit = option->set(nullptr, 0, false) && namesFit;
                    break;
                }
                token = value;
            }
            namesFit = option->set(value, TokenLength(value), false) && namesFit;
        }
        token = SkipSeparators(token + TokenLength(token));
    }
    return namesFit;
}
