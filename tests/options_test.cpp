/*
 * Checks how ParseCommandLineOptions and ParseEnvironmentOptions turn option words into the global
 * settings, each test first calling SetDefaultSettings so no case sees another's values. A case
 * feeds a parser its source, then compares every setting it names. OptionMeantBy, which maps dash
 * spellings to slash options, and TakesNextWord, which decides whether an option consumes the
 * following word, are checked on their own. Command-line words arrive already split, while the
 * VLDK text is split by the parser at spaces and tabs, which is why the same text can give
 * different names in the two suites.
 */
#include "../src/driver/options.h"
#include "../src/driver/settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Each case starts from media type 0, the name "default.bsc" and no
// verification unless it says otherwise.
struct OptionCase {
    std::string source;  // words joined with "|" for the command line; the text for VLDK
    int mediaType;
    std::string name;
    bool verify = false;
    // Whether the parser should return true; false only when a /B name is longer than it can hold.
    bool namesFit = true;
    // The media type set before parsing, to show that a value the parser rejects leaves it as it
    // was: /M27 from 3 stays 3.
    int startMediaType = 0;
};

std::ostream& operator<<(std::ostream& out, const OptionCase& c) { return out << '"' << c.source << '"'; }

// Prefixes the program name, the command and the image name, so options begin at index 3; a
// trailing bar adds an empty word, which /B| takes as an empty name.
std::vector<std::string> Words(const std::string& joined)
{
    std::vector<std::string> words{"veldisk", "N", "new.dsk"};
    size_t start = 0;
    for (size_t bar; (bar = joined.find('|', start)) != std::string::npos; start = bar + 1)
        words.push_back(joined.substr(start, bar - start));
    words.push_back(joined.substr(start));
    return words;
}

// As long a path as the platform takes, and one byte more.
const std::string kLongName(kBaseBootSectorFileCapacity, 'x');
// One character shorter than kLongName, the longest name the cases show being accepted.
const std::string kLongestName(kBaseBootSectorFileCapacity - 1, 'y');

// Runs a parser on the case's source from the case's starting settings and
// checks what it made of them.
class OptionsTest : public ::testing::TestWithParam<OptionCase> {
protected:
    // Resets every setting, then sets only the starting media type, so each case sees the defaults
    // plus that one value.
    void ExpectParsed(const std::function<bool(const OptionCase&)>& parse)
    {
        const OptionCase& c = GetParam();
        SetDefaultSettings();
        g_mediaType = c.startMediaType;
        // An overlong name makes the parser return false while later words still apply, as
        // /B|long|/M19 still sets type 2.
        EXPECT_EQ(parse(c), c.namesFit);
        EXPECT_EQ(g_mediaType, c.mediaType);
        EXPECT_EQ(g_baseBootSectorFile, c.name);
        EXPECT_EQ(g_verifyWrites, c.verify);
    }
};

class CommandLineOptions : public OptionsTest {};

TEST_P(CommandLineOptions, SetTheSettings)
{
    ExpectParsed([](const OptionCase& c) {
        const std::vector<std::string> words = Words(c.source);
        std::vector<const char*> argv;
        for (const auto& word : words)
            argv.push_back(word.c_str());
        return ParseCommandLineOptions(static_cast<int>(argv.size()), argv.data(), 3);
    });
}

// /M19, /M18, /M28 and /M29 set 2, 3, 1 and 0, in either case and from the next word when /M
// stands alone; /M190 counts as /M19. A value it cannot use, such as /M1, /Mxyz or an option word
// taken as its value, changes nothing. /B takes the next word whatever it is, even empty or /M19;
// the last /M or /B wins; /V ignores what follows its letter; unknown words are skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineOptions,
    ::testing::Values(OptionCase{"/M19", 2, "default.bsc"}, OptionCase{"/m19", 2, "default.bsc"},
                      OptionCase{"/M|19", 2, "default.bsc"}, OptionCase{"/M190", 2, "default.bsc"},
                      OptionCase{"/M18", 3, "default.bsc"}, OptionCase{"/M28", 1, "default.bsc"},
                      OptionCase{"/M1", 0, "default.bsc"}, OptionCase{"/M|1", 0, "default.bsc"},
                      OptionCase{"/M29", 0, "default.bsc"}, OptionCase{"/Mxyz", 0, "default.bsc"},
                      OptionCase{"/M29", 0, "default.bsc", false, true, 3}, OptionCase{"/M", 0, "default.bsc"},
                      OptionCase{"/M27", 3, "default.bsc", false, true, 3},
                      OptionCase{"/B", 0, "default.bsc"}, OptionCase{"/M|/Bboot.bsc", 0, "default.bsc"},
                      OptionCase{"/Bmy file.bsc", 0, "my file.bsc"}, OptionCase{"/B|my file.bsc", 0, "my file.bsc"},
                      OptionCase{"/bx.bsc", 0, "x.bsc"}, OptionCase{"/m28|junk|/b|q.bsc", 1, "q.bsc"},
                      OptionCase{"/B|", 0, ""}, OptionCase{"/B|/M19", 0, "/M19"},
                      OptionCase{"/M19|/M18|/M29", 0, "default.bsc"}, OptionCase{"/M29|/M18", 3, "default.bsc"},
                      OptionCase{"/Ba|/Bb", 0, "b"},
                      OptionCase{"/X19|M19|/Q", 0, "default.bsc"},
                      OptionCase{"/B" + kLongestName, 0, kLongestName},
                      OptionCase{"/B" + kLongName, 0, "default.bsc", false, false},
                      OptionCase{"/B|" + kLongName + "|/M19", 2, "default.bsc", false, false},
                      OptionCase{"/V", 0, "default.bsc", true}, OptionCase{"/v", 0, "default.bsc", true},
                      OptionCase{"/Verify|/M19", 2, "default.bsc", true},
                      OptionCase{"/V19|/Bx.bsc", 0, "x.bsc", true}, OptionCase{"/M|/V", 0, "default.bsc"},
                      OptionCase{"/B|/V", 0, "/V"}, OptionCase{"V|/X", 0, "default.bsc"}));

class EnvironmentOptions : public OptionsTest {};

TEST_P(EnvironmentOptions, SetTheSettings)
{
    ExpectParsed([](const OptionCase& c) { return ParseEnvironmentOptions(c.source.c_str()); });
}

// Whitespace separates words here, so /Bmy file.bsc names only my and a newline stays inside a
// name, but a slash does not: /M19/Bfoo is read as /M19 alone, and /Bfoo/M19 names foo/M19. /B
// with nothing after it keeps the default name.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvironmentOptions,
    ::testing::Values(OptionCase{"/M19", 2, "default.bsc"}, OptionCase{"/m19", 2, "default.bsc"},
                      OptionCase{"/M  \t 19", 2, "default.bsc"}, OptionCase{"/M190", 2, "default.bsc"},
                      OptionCase{"/M1", 0, "default.bsc"}, OptionCase{"/M 1", 0, "default.bsc"},
                      OptionCase{"/M29", 0, "default.bsc"}, OptionCase{"/M", 0, "default.bsc"},
                      OptionCase{"/M29", 0, "default.bsc", false, true, 2}, OptionCase{"/M2", 2, "default.bsc", false, true, 2},
                      OptionCase{"/B  ", 0, "default.bsc"}, OptionCase{"/B /M19", 0, "/M19"},
                      OptionCase{"/M /B x", 0, "default.bsc"}, OptionCase{"/M19/Bfoo", 2, "default.bsc"},
                      OptionCase{"/Bfoo/M19", 0, "foo/M19"},
                      OptionCase{"  \t/M28\t/Bboot.bsc   ", 1, "boot.bsc"},
                      OptionCase{"/Bmy file.bsc", 0, "my"}, OptionCase{"", 0, "default.bsc"},
                      OptionCase{" \t \t", 0, "default.bsc"}, OptionCase{"/B\nx /M18", 3, "\nx"},
                      OptionCase{"junk /b q.bsc /m18", 3, "q.bsc"},
                      OptionCase{"/B" + kLongestName + " /M28", 1, kLongestName},
                      OptionCase{"/B" + kLongName + " /M28", 1, "default.bsc", false, false},
                      OptionCase{"/V", 0, "default.bsc", true}, OptionCase{"/v", 0, "default.bsc", true},
                      OptionCase{"/Vxyz\t/M28", 1, "default.bsc", true}, OptionCase{"/M  /V", 0, "default.bsc"},
                      OptionCase{"/B /V", 0, "/V"}, OptionCase{"/M19/V", 2, "default.bsc"},
                      OptionCase{"/Bx/V /v", 0, "x/V", true}));

// What a word that begins with "-" was meant to be: an option by its letter
// (the rest of the word kept), or by its long name after "--".
TEST(OptionMeantBy, TheOptionOfTheLetterOrOfTheLongName)
{
    // A single dash keeps the rest of the word after the slash form of its letter; two dashes need
    // an exact long name, in any case, with nothing appended, and anything else maps to an empty
    // string.
    const std::pair<const char*, const char*> cases[] = {
        {"-V", "/V"},         {"-v", "/v"},        {"-M19", "/M19"}, {"-bboot.bsc", "/bboot.bsc"},
        {"--verify", "/V"},   {"--VERIFY", "/V"},  {"--media", "/M"}, {"--boot", "/B"},
        {"--verify=1", ""},   {"--v", ""},         {"-x", ""},        {"--", ""},
        {"--help", ""},       {"---V", ""}};
    for (const auto& [word, meant] : cases)
        EXPECT_EQ(OptionMeantBy(word), meant) << word;
}

// Only an option that takes a value, written as its two characters alone,
// takes the next word.
TEST(TakesNextWord, OnlyAValueOptionWithoutItsValue)
{
    for (const char* word : {"/M", "/m", "/B", "/b"})
        EXPECT_TRUE(TakesNextWord(word)) << word;
    // A value joined to its option, a bare slash, an unknown letter or a word without the slash
    // all stay single words.
    for (const char* word : {"/V", "/M19", "/Bx", "/", "/X", "M", "-M"})
        EXPECT_FALSE(TakesNextWord(word)) << word;
}

}  // namespace

namespace {

// V's rescue options, through both parsers: a value that cannot be taken
// refuses the run rather than being passed over.
struct RescueOptionCase {
    std::string commandLine;  // words joined with "|"
    std::string environment;
    int retries;
    std::string mapFile;
    bool hashes;
    // Whether g_refusedOption is set: parsing still returns true in every case, and the refusal
    // shows only there.
    bool refused;
};

std::ostream& operator<<(std::ostream& out, const RescueOptionCase& c) { return out << '"' << c.commandLine << '"'; }

class RescueOptions : public ::testing::TestWithParam<RescueOptionCase> {
protected:
    void ExpectSettings(bool parsed)
    {
        const RescueOptionCase& c = GetParam();
        EXPECT_TRUE(parsed);
        EXPECT_EQ(g_retries, c.retries);
        EXPECT_EQ(g_mapFile, c.mapFile);
        EXPECT_EQ(g_printHashes, c.hashes);
        EXPECT_EQ(g_refusedOption != nullptr, c.refused);
    }
};

TEST_P(RescueOptions, FromTheCommandLine)
{
    SetDefaultSettings();
    const std::vector<std::string> words = Words(GetParam().commandLine);
    std::vector<const char*> argv;
    for (const auto& word : words)
        argv.push_back(word.c_str());
    ExpectSettings(ParseCommandLineOptions(static_cast<int>(argv.size()), argv.data(), 3));
}

// The same case runs through both parsers, with commandLine split by Words for one and environment
// passed whole to the other.
TEST_P(RescueOptions, FromVLDK)
{
    SetDefaultSettings();
    ExpectSettings(ParseEnvironmentOptions(GetParam().environment.c_str()));
}

// /R accepts 1 to 99 with any leading zeros; 0, 100, an overflowing number, letters, a sign or no
// value are refused, and a later good /R still sets the count. /L takes a map file name, even one
// starting with a slash, but /H or /R3 after it, an inline /V, or nothing at all refuses it, and
// that following option is not applied.
INSTANTIATE_TEST_SUITE_P(
    Cases, RescueOptions,
    ::testing::Values(RescueOptionCase{"/R3", "/R3", 3, "", false, false},
                      RescueOptionCase{"/r|99", "/r 99", 99, "", false, false},
                      RescueOptionCase{"/R1|/R05", "/R1 /R05", 5, "", false, false},
                      RescueOptionCase{"/R0", "/R0", 0, "", false, true},
                      RescueOptionCase{"/R100", "/R100", 0, "", false, true},
                      RescueOptionCase{"/R00000000000000000000007", "/R00000000000000000000007", 7, "", false, false},
                      RescueOptionCase{"/R99999999999", "/R99999999999", 0, "", false, true},
                      RescueOptionCase{"/Rx", "/Rx", 0, "", false, true},
                      RescueOptionCase{"/R3x", "/R3x", 0, "", false, true},
                      RescueOptionCase{"/R-3", "/R-3", 0, "", false, true},
                      RescueOptionCase{"/R", "/R", 0, "", false, true},
                      RescueOptionCase{"/R3|/Rx|/R4", "/R3 /Rx /R4", 4, "", false, true},
                      RescueOptionCase{"/Lgame.map", "/Lgame.map", 0, "game.map", false, false},
                      RescueOptionCase{"/l|game.map", "/l   game.map", 0, "game.map", false, false},
                      RescueOptionCase{"/L" + kLongName, "/L" + kLongName, 0, "", false, true},
                      RescueOptionCase{"/H", "/H", 0, "", true, false},
                      RescueOptionCase{"/hashes|/R2", "/hashes /R2", 2, "", true, false},
                      RescueOptionCase{"/L|/H", "/L /H", 0, "", false, true},
                      RescueOptionCase{"/L|/R3", "/L /R3", 0, "", false, true},
                      RescueOptionCase{"/L/V", "/L/V", 0, "", false, true},
                      RescueOptionCase{"/H|/L", "/H /L", 0, "", true, true},
                      RescueOptionCase{"/L|/tmp/game.map", "/L /tmp/game.map", 0, "/tmp/game.map", false, false},
                      RescueOptionCase{"/L|/game.map", "/L /game.map", 0, "/game.map", false, false}));

}  // namespace

// "/D", a box of disks, from either source.
TEST(DiskBoxOption, FromVLDKAndTheCommandLine)
{
    // Lower-case /d sets the box flag from VLDK, and SetDefaultSettings clears it again before the
    // command line is tried.
    SetDefaultSettings();
    EXPECT_TRUE(ParseEnvironmentOptions("/M19 /d"));
    EXPECT_TRUE(g_diskBox);
    SetDefaultSettings();
    EXPECT_FALSE(g_diskBox);
    const char* const argv[] = {"veldisk", "V", "A:", "box-##.dsk", "/D"};
    // Four words precede the options here, so parsing starts at index 4.
    EXPECT_TRUE(ParseCommandLineOptions(5, argv, 4));
    EXPECT_TRUE(g_diskBox);
    EXPECT_EQ(OptionMeantBy("--disks"), "/D");
}
