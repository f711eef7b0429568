/*
 * A second, plain reading of the option rules that the fuzz targets compare with the program's
 * parsers. ApplyUnits walks a list of units and applies each option in turn to a copy of the
 * settings. ModelCommandLine hands it the command-line words from the leading count on, and
 * ModelEnvironment first splits VLDK's text into tokens. SetProgramSettings and ProgramSettings
 * carry settings between the model and the program's globals, so a target can start both from the
 * same settings, run the parser and compare the results. Require aborts when a rule fails, which
 * the fuzzer records as a finding.
 */
#include "option_model.h"

#include "../../src/driver/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// One byte of the capacity is kept for the terminating NUL, so a value of exactly this length fits
// and one longer does not.
constexpr size_t kLongestName = kBaseBootSectorFileCapacity - 1;

// The media codes as the usage text offers them ("29:2DD,9sec. 28:2DD,8sec.
// 19:1DD,9sec 18:1DD,8sec") and the manual page names them, with the media
// type each selects; any other code changes nothing.
const std::pair<std::string, int> kUsageMediaCodes[] = {{"29", 0}, {"28", 1}, {"19", 2}, {"18", 3}};

// The lower-case letter is derived from the upper-case one, so letter must be given in upper case.
// Anything after the letter is ignored here, so "/Vx" still counts as /V.
bool IsOption(const std::string& unit, char letter)
{
    return unit.size() >= 2 && unit[0] == '/' && (unit[1] == letter || unit[1] == letter - 'A' + 'a');
}

// Whether the unit names an option of the program's, of any letter.
bool IsAnyOption(const std::string& unit)
{
    // These are the letters that mark a unit as an option word, which /L uses to tell a left-out
    // name from a real one.
    for (const char letter : std::string("MBRLVHID")) {
        if (IsOption(unit, letter))
            return true;
    }
    return false;
}

// A "/R" value: decimal digits only, from 1 to 99.
int RetriesOf(const std::string& value)
{
    // Returns -1 for any value it refuses: empty, or holding anything but digits.
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    // Leading zeros are stripped, so "0099" gives "99" and "000" gives "", which becomes 0 and is
    // then refused.
    const std::string significant = value.substr(std::min(value.find_first_not_of('0'), value.size()));
    // Three or more significant digits are refused before stoi runs, so stoi never sees a value
    // that would overflow: "100" gives -1.
    const int retries = significant.size() > 2 ? -1 : significant.empty() ? 0 : std::stoi(significant);
    return retries >= 1 && retries <= 99 ? retries : -1;
}

// Applies the options of a list of units (words or tokens) from first on.
ModelSettings ApplyUnits(const std::vector<std::string>& units, size_t first, ModelSettings settings)
{
    // A unit that is /V or /H matches no value letter, so it reaches the continue below.
    for (size_t i = first; i < units.size(); ++i) {
        const std::string& unit = units[i];
        if (IsOption(unit, 'V'))
            settings.verify = true;
        if (IsOption(unit, 'H'))
            settings.hashes = true;
        const char letters[] = "MBRLI";
        const char* letter = letters;
        while (*letter != '\0' && !IsOption(unit, *letter))
            ++letter;
        if (*letter == '\0')
            continue;
        // A value joined to the option ("/R5") is the value; otherwise the next unit is taken as
        // the value, even if it is itself an option word, and i moves past it.
        std::string value = unit.substr(2);
        if (value.empty()) {
            // A value that the line leaves out: /M and /B are passed over;
            // /R, /L and /I, which a run must not lose, are refused.
            if (++i == units.size()) {
                // A trailing /M or /B changes nothing, while /R, /L or /I set refused; there are
                // no more units to read, so the loop ends.
                settings.refused = settings.refused || std::strchr("RLI", *letter) != nullptr;
                break;
            }
            value = units[i];
        }
        if (*letter == 'M') {
            // Only the first two characters are compared, so "29x" still selects media type 0, and
            // an unknown code leaves the media type as it was.
            for (const auto& [code, mediaType] : kUsageMediaCodes) {
                if (value.substr(0, 2) == code)
                    settings.mediaType = mediaType;
            }
        } else if (*letter == 'R') {
            const int retries = RetriesOf(value);
            settings.refused = settings.refused || retries < 0;
            // A refused value keeps the retries that were set before it.
            settings.retries = retries < 0 ? settings.retries : retries;
        } else if (*letter == 'L') {
            // An option word as the map's name ("/L /H") is a name left out;
            // a path with folders is a name.
            const bool optionWord = IsAnyOption(value) && value.find('/', 1) == std::string::npos;
            // "/L /H" is a name left out and is refused, but "/L /H/map" has a later "/" and
            // counts as a name.
            const bool fits = !optionWord && !value.empty() && value.size() <= kLongestName;
            settings.refused = settings.refused || !fits;
            settings.mapFile = fits ? value : settings.mapFile;
        } else if (*letter == 'I') {
            // The /I value is only checked for length; the model stores nothing for it.
            settings.refused = settings.refused || value.empty() || value.size() > kLongestName;
        } else if (value.size() <= kLongestName) {
            // An over-long /B value is not refused: it keeps the old name and clears namesFit.
            settings.name = value;
        } else {
            settings.namesFit = false;
        }
    }
    return settings;
}

}  // namespace

// Every field takes part in the comparison, so any difference at all fails the fuzz target's
// check.
bool operator==(const ModelSettings& one, const ModelSettings& other)
{
    return one.mediaType == other.mediaType && one.name == other.name && one.verify == other.verify
        && one.namesFit == other.namesFit && one.retries == other.retries && one.mapFile == other.mapFile
        && one.hashes == other.hashes && one.refused == other.refused;
}

ModelSettings ModelCommandLine(const std::vector<std::string>& words, size_t first, ModelSettings settings)
{
    return ApplyUnits(words, first, settings);
}

ModelSettings ModelEnvironment(const std::string& text, ModelSettings settings)
{
    std::vector<std::string> tokens;
    std::string token;
    // The appended space flushes the last token, and runs of blanks never yield empty tokens.
    for (char c : text + ' ') {
        if (c == ' ' || c == '\t') {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    // Tokens start at 0 because VLDK's text has no program name in front.
    return ApplyUnits(tokens, 0, settings);
}

size_t ModelLeadingCount(const std::vector<std::string>& words)
{
    // Word 0 is the program name. A word beginning with "/" is an option unless the part before
    // its last "/" is an existing folder: "/V" stops here, while a path under the fuzzer's folder
    // tree is a parameter.
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.empty() || word[0] != '/')
            continue;
        const size_t lastSlash = word.rfind('/');
        // The error_code overload keeps is_directory from throwing on names it cannot check.
        std::error_code error;
        if (lastSlash == 0 || !std::filesystem::is_directory(word.substr(0, lastSlash), error))
            return i;
    }
    // With no option word, the options begin at argc, as FindLeadingCount's range allows.
    return words.size();
}

// Bit 0 of the first byte turns verification on and bits 1-2 give a media type from 0 to 3. The
// byte is consumed through the reference parameters, so the rest of the input forms the words; an
// empty input keeps the defaults.
ModelSettings StartSettings(const uint8_t*& data, size_t& size)
{
    ModelSettings settings;
    settings.name = "start.bsc";
    if (size > 0) {
        settings.verify = (data[0] & 1) != 0;
        settings.mediaType = (data[0] >> 1) & 3;
        ++data;
        --size;
    }
    return settings;
}

ModelSettings ProgramSettings(bool namesFit)
{
    // Each global is checked to be whole before it is read: a NUL inside each buffer and every
    // number within its range.
    Require(std::memchr(g_baseBootSectorFile, '\0', kBaseBootSectorFileCapacity) != nullptr,
            "the name ends inside its buffer");
    Require(g_mediaType >= 0 && g_mediaType <= 3, "the media type is 0 to 3");
    Require(std::memchr(g_mapFile, '\0', kBaseBootSectorFileCapacity) != nullptr, "the map name ends inside its buffer");
    Require(g_retries >= 0 && g_retries <= kMostRetries, "the retries are 0 to 99");
    return {g_mediaType, g_baseBootSectorFile, g_verifyWrites, namesFit, g_retries, g_mapFile, g_printHashes,
            g_refusedOption != nullptr};
}

void SetProgramSettings(const ModelSettings& settings)
{
    g_mediaType = settings.mediaType;
    // The name is copied together with its NUL, so callers must keep names to kLongestName
    // characters, as ApplyUnits does.
    std::memcpy(g_baseBootSectorFile, settings.name.c_str(), settings.name.size() + 1);
    g_verifyWrites = settings.verify;
    g_retries = settings.retries;
    std::memcpy(g_mapFile, settings.mapFile.c_str(), settings.mapFile.size() + 1);
    g_printHashes = settings.hashes;
    // Any non-null string marks a refusal, since ProgramSettings only tests the pointer against
    // null.
    g_refusedOption = settings.refused ? "refused" : nullptr;
}

std::unique_ptr<char[]> ExactCString(const std::string& text)
{
    // The block is exactly size+1 bytes long, so the address sanitizer flags a read of even one
    // byte past the NUL.
    auto copy = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

void Require(bool holds, const char* rule)
{
    if (holds)
        return;
    // The broken rule is printed before abort so that the fuzzer's crash report names it.
    std::fprintf(stderr, "Broken: %s\n", rule);
    std::abort();
}
