// The program as a whole: banner, usage, dispatch, options and exit status,
// and N, which needs no disk.
#include "e2e_fixture.h"
#include "../progress_lines.h"
#include "../image_layout.h"

namespace {

class DriverTest : public EndToEndTest {
protected:
    // A drive A: whose disk is a patterned 720 KB image.
    void BackDriveA() {
        // Later checks compare the drive's image with DiskPattern(1440, 1) again, so any command
        // that should not touch drive A is shown to have left these bytes as written.
        WriteFileBytes(Path("drive-a.img"), DiskPattern(1440, 1));
        runner.BackDrive('A', Path("drive-a.img"));
    }
};

TEST_F(DriverTest, NoArgumentsPrintsBannerAndUsage)
{
    // With no words at all, only the banner precedes the usage text; the default-file line that
    // Start() adds is missing because the run stops before reading any setting.
    const RunResult result = Run({});
    EXPECT_EQ(result.err, kBanner + Usage());
    EXPECT_EQ(result.status, 1);
}

// Whatever cannot be dispatched gets the usage text after the default-file
// line; F takes its drive alone, never a second word that could be meant as
// its boot sector file.
TEST_F(DriverTest, UnknownCommandsAndTooFewParametersPrintUsage)
{
    // The cases are an unknown letter, two-parameter commands given one, B and N given none, an
    // empty or digit command word, and F alone or F with a second word.
    const std::vector<std::vector<std::string>> cases = {
        {"X", "A:", "disk.dsk"}, {"V", "A:"}, {"R", "disk.dsk"}, {"S", "A:"}, {"M", "A:"}, {"B"}, {"N"},
        {"V"},                   {"", "A:", "disk.dsk"},          {"1", "A:", "disk.dsk"}, {"F"}, {"F", "A:", "boot.bsc"},
    };
    for (const auto& args : cases) {
        const RunResult result = Run(args);
        EXPECT_EQ(result.err, Start() + Usage()) << args[0];
        EXPECT_EQ(result.status, 1) << args[0];
    }
    // None of the cases creates disk.dsk, so refusal with usage happens before any file is opened.
    EXPECT_FALSE(FileExists(Path("disk.dsk")));
}

// The questions that Linux programs answer, as the first word: the answer on
// stdout alone and status 0, so that a pipe shows it.
TEST_F(DriverTest, HelpAndVersionAnswerOnStdout)
{
    const std::pair<std::string, std::string> cases[] = {
        {"--help", Usage()}, {"-h", Usage()}, {"--version", "veldisk 1.0.0\n"}, {"--help", Usage()}};
    for (const auto& [word, answer] : cases) {
        // runner.Run is called directly because the fixture's Run expects stdout to be empty, and
        // these answers are written there.
        const RunResult result = runner.Run(dir.path(), {word});
        EXPECT_EQ(result.out, answer) << word;
        EXPECT_EQ(result.err, "") << word;
        EXPECT_EQ(result.status, 0) << word;
    }
}

// Options begin with "/". A word that begins with "-", as other programs
// take options, is refused before anything is opened, naming the option
// meant where there is one; the value of an option is the option's, and "-"
// alone is a name.
TEST_F(DriverTest, AWordThatBeginsWithADashIsRefused)
{
    // The drive is backed and a source exists so that a refused word, not a missing file, is the
    // only reason a case can fail; the image is checked unchanged afterwards.
    BackDriveA();
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 2));
    const std::string hint = " is not an option; options begin with /";
    const std::string file = " is not an option; a file of that name is ./";
    // Each expected line suggests the slash form meant, where there is one (for example "-V" and
    // "--verify" both point to "/V"). It also shows how to write a file whose name begins with "-"
    // by putting "./" in front.
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{"R", "game.dsk", "A:", "-V"}, "-V" + hint + ": /V"},
        {{"R", "game.dsk", "A:", "-v"}, "-v" + hint + ": /v"},
        {{"R", "game.dsk", "A:", "--verify"}, "--verify" + hint + ": /V"},
        {{"R", "game.dsk", "A:", "/M19", "-Bboot.bsc"},
         "-Bboot.bsc" + hint + ": /Bboot.bsc; a file of that name is ./-Bboot.bsc"},
        {{"V", "A:", "-game.dsk"}, "-game.dsk" + file + "-game.dsk"},
        {{"N", "-mygame.dsk"}, "-mygame.dsk" + hint + ": /mygame.dsk; a file of that name is ./-mygame.dsk"},
        {{"N", "new.dsk", "-M19"}, "-M19" + hint + ": /M19"},
        {{"N", "new.dsk", "--media"}, "--media" + hint + ": /M"},
        {{"V", "A:", "-x"}, "-x" + file + "-x"},
        {{"V", "A:", "new.dsk", "--"}, "--" + hint},
        {{"R", "game.dsk", "A:", "--help"}, "--help" + hint},
    };
    for (const auto& c : cases) {
        const RunResult result = Run(c.args);
        // Only the banner precedes the refusal, with no default-file line, so the check runs
        // before the settings are read.
        EXPECT_EQ(result.err, kBanner + c.line + "\n") << c.args.back();
        EXPECT_EQ(result.status, 1) << c.args.back();
    }
    EXPECT_EQ(ReadFileBytes(Path("drive-a.img")), DiskPattern(1440, 1));
    EXPECT_FALSE(FileExists(Path("new.dsk")));
    EXPECT_FALSE(FileExists(Path("-x")));

    // After "/B" the next word is that option's value, so "-x.bsc" is accepted as the boot sector
    // file name and is named on the default-file line.
    WriteFileBytes(Path("-x.bsc"), SectorPattern(0, 5));
    RunResult result = Run({"N", "new.dsk", "/B", "-x.bsc"});
    EXPECT_EQ(result.err, Start("-x.bsc") + MediaTypeLine(0) + kNProgress + MediaMismatchLine(SectorPattern(0, 5), 0));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("new.dsk")), ExpectedNewImage(SectorPattern(0, 5), kNewImageLayouts[0]));
    // "-" alone is taken as a file name, and V writes drive A's contents into it.
    result = Run({"V", "A:", "-"});
    EXPECT_EQ(result.err, Start() + kVProgress);
    EXPECT_EQ(ReadFileBytes(Path("-")), DiskPattern(1440, 1));
    // The "./" form that the refusal suggests names a file beginning with a dash without it being
    // read as an option.
    result = Run({"V", "A:", "./-game.dsk"});
    EXPECT_EQ(result.err, Start() + kVProgress);
    EXPECT_EQ(ReadFileBytes(Path("-game.dsk")), DiskPattern(1440, 1));
}

TEST_F(DriverTest, OptionsBeforeTheParametersLeaveTooFewOfThem)
{
    // The parameters are the two words right after the command. An option standing there is still
    // read, as the default-file line naming x.bsc shows, but it leaves only "A:" as a parameter.
    const RunResult result = Run({"V", "/Bx.bsc", "A:", "disk.dsk"});
    EXPECT_EQ(result.err, Start("x.bsc") + Usage());
    EXPECT_EQ(result.status, 1);
}

// Only the first character of the command word counts, in either case;
// words after the two parameters are ignored.
TEST_F(DriverTest, CommandLetterAndExtraWords)
{
    BackDriveA();
    // "v", "Verify" and "V" all dispatch on their first character. "extra" and "more" come after
    // the two parameters and must not create files.
    const std::vector<std::vector<std::string>> cases = {
        {"v", "A:", "1.dsk"}, {"Verify", "A:", "2.dsk"}, {"V", "A:", "3.dsk", "extra", "more"}};
    for (const auto& args : cases) {
        const RunResult result = Run(args);
        EXPECT_EQ(result.err, Start() + kVProgress) << args[0];
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(ReadFileBytes(Path(args[2])), DiskPattern(1440, 1)) << args[0];
    }
    EXPECT_FALSE(FileExists(Path("extra")));
}

TEST_F(DriverTest, ShortFormsUseTheBaseBootSectorFile)
{
    BackDriveA();
    CopyBaseBootSector();
    // B with a drive alone uses default.bsc as the virtual disk whose boot sector is written to
    // sector 0 of the drive.
    RunResult result = Run({"B", "A:"});
    EXPECT_EQ(result.err, Start() + "Copying real disk's Boot sector from virtual disk file's Boot sector...\n");
    EXPECT_EQ(result.status, 0);
    const Bytes boot = ReadFileBytes(Path("default.bsc"));
    EXPECT_EQ(SectorOf(ReadFileBytes(Path("drive-a.img")), 0), boot);

    // N with one parameter builds the new image from default.bsc. Unlike the patterned sources
    // elsewhere, no media mismatch line is expected after the progress.
    result = Run({"N", "new.dsk"});
    EXPECT_EQ(result.err, Start() + MediaTypeLine(0) + kNProgress);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("new.dsk")), ExpectedNewImage(boot, kNewImageLayouts[0]));
}

TEST_F(DriverTest, MPrintsTheDefaultMediaTypeBeforeItsOwnLines)
{
    BackDriveA();
    // The media type line from the settings comes before M's own progress line.
    const RunResult result = Run({"M", "A:", "new.dsk"});
    EXPECT_EQ(result.err, Start() + MediaTypeLine(0) + "Making new virturl disk file from real disk.\n"
                              + MediaMismatchLine(SectorPattern(0, 1), 0));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("new.dsk")), ExpectedNewImage(SectorPattern(0, 1), kNewImageLayouts[0]));
}

// What VLDK and the command line together make of the two settings, as the
// default-file line and the media type line show them: without a "/B", N
// takes the base boot sector installed for its media type.
TEST_F(DriverTest, VldkThenTheCommandLine)
{
    WriteFileBytes(Path("vldk.bsc"), SectorPattern(0, 2));
    WriteFileBytes(Path("cmd.bsc"), SectorPattern(0, 3));
    WriteFileBytes(Path("my file.bsc"), SectorPattern(0, 4));
    // Traced cases: VLDK "/M19" with an unrecognised "/M27" keeps type 2 and its file 1dd9.bsc.
    // "/m28" is taken in lower case as type 1. In VLDK "/Bmy file.bsc" ends the name at the space,
    // giving "my", while a separate command-line word keeps "my file.bsc". A bare "/M" takes
    // "/Bcmd.bsc" as its value, leaving default.bsc.
    const struct {
        std::string vldk;  // "-": VLDK not set
        std::vector<std::string> options;
        std::string name;
        int mediaType;
    } cases[] = {
        {"/Bvldk.bsc", {"/Bcmd.bsc"}, "cmd.bsc", 0},
        {"/Bvldk.bsc", {}, "vldk.bsc", 0},
        {"/M18", {"/M29"}, "default.bsc", 0},
        {"/M19", {"/M27"}, "1dd9.bsc", 2},
        {"/M18", {"/m28"}, "2dd8.bsc", 1},
        {"  /M 19\t/Bcmd.bsc ", {}, "cmd.bsc", 2},
        {"/Bmy file.bsc", {"/M18"}, "my", 3},
        {"-", {"/B", "my file.bsc"}, "my file.bsc", 0},
        {"-", {"/M", "/Bcmd.bsc"}, "default.bsc", 0},
        {"", {"/m28", "junk", "/b", "cmd.bsc"}, "cmd.bsc", 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"N", "new.dsk"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::map<std::string, std::string> environment;
        if (c.vldk != "-")
            environment["VLDK"] = c.vldk;
        const RunResult result = Run(args, environment);
        // The expected name may not exist on this host, for example "my", and then the run must
        // report the open failure with status 2 instead of building the file.
        const std::string source = FoundBaseBootSector(c.name).first;
        const bool sourceExists = FileExists(source);
        const std::string made = sourceExists ? kNProgress + MediaMismatchLine(ReadFileBytes(source), c.mediaType)
                                              : "Can't open input Virtual disk file\n" + FileLine(c.name, NotFound());
        EXPECT_EQ(result.err, Start(c.name) + MediaTypeLine(c.mediaType) + made) << "VLDK=" << c.vldk;
        EXPECT_EQ(result.status, sourceExists ? 0 : 2);
    }
}

// A name may be as long as a path of the platform: 259 bytes on Windows,
// 4095 on Linux.
TEST_F(DriverTest, ALongBaseBootSectorFileNameStopsTheRun)
{
    const size_t longest = runner.underWine() ? 259 : 4095;
    // One byte over the platform limit: 260 bytes on Windows, 4096 on Linux.
    const std::string longName = "/B" + std::string(longest + 1, 'n');
    const std::vector<std::pair<std::map<std::string, std::string>, std::vector<std::string>>> cases = {
        {{}, {"N", "new.dsk", longName}},
        {{{"VLDK", longName}}, {"N", "new.dsk"}},
        {{{"VLDK", longName}}, {"V", "A:"}},
    };
    for (const auto& [environment, args] : cases) {
        const RunResult result = Run(args, environment);
        // The length check stops the run before the default-file line, whichever of VLDK or the
        // command line gave the name and whichever command was asked for.
        EXPECT_EQ(result.err, std::string(kBanner) + "Base boot sector file name is too long.\n");
        EXPECT_EQ(result.status, 2);
    }
    EXPECT_FALSE(FileExists(Path("new.dsk")));
    // "././.../default.bsc", as long as a name may be.
    CopyBaseBootSector();
    std::string name = "default.bsc";
    // "default.bsc" is 11 bytes and each "./" adds 2. Both 259 − 11 = 248 and 4095 − 11 = 4084 are
    // even, so the loop reaches the limit exactly.
    while (name.size() + 2 <= longest)
        name = "./" + name;
    ASSERT_EQ(name.size(), longest);
    const RunResult result = Run({"N", "new.dsk", "/B" + name});
    const std::string start = Start(name) + MediaTypeLine(0);
    // Only the start of the output is compared on every host; the full output and status are
    // checked only when not under Wine.
    EXPECT_EQ(result.err.substr(0, start.size()), start);
    if (!runner.underWine()) {
        EXPECT_EQ(result.err, start + kNProgress);
        EXPECT_EQ(result.status, 0);
    }
}

class NewImageOfEachMediaType : public DriverTest, public ::testing::WithParamInterface<NewImageLayout> {};

TEST_P(NewImageOfEachMediaType, MatchesTheLayoutByteForByte)
{
    const NewImageLayout& layout = GetParam();
    // Indexed by media type, so type 0 is "/M29", 1 is "/M28", 2 is "/M19" and 3 is "/M18", the
    // same mapping the VLDK cases show.
    const char* codes[] = {"/M29", "/M28", "/M19", "/M18"};
    const Bytes source = DiskPattern(1440, 7);
    WriteFileBytes(Path("game.dsk"), source);
    // Given two parameters, N reads its boot sector from game.dsk, a full patterned disk image.
    const RunResult result = Run({"N", "game.dsk", "new.dsk", codes[layout.mediaType]});
    EXPECT_EQ(result.err, Start() + MediaTypeLine(layout.mediaType) + kNProgress
                              + MediaMismatchLine(source, layout.mediaType));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("new.dsk")), ExpectedNewImage(source, layout));
}

INSTANTIATE_TEST_SUITE_P(MediaTypes, NewImageOfEachMediaType, ::testing::ValuesIn(kNewImageLayouts));

TEST_F(DriverTest, NWithASourceThatCannotGiveABootSector)
{
    // 100 bytes is less than one 512-byte sector.
    WriteFileBytes(Path("short.bsc"), Bytes(100, 1));
    RunResult result = Run({"N", "missing.bsc", "a.dsk"});
    EXPECT_EQ(result.err, Start() + MediaTypeLine(0) + "Can't open input Virtual disk file\n"
                              + FileLine("missing.bsc", NotFound()));
    EXPECT_EQ(result.status, 2);
    // A missing source fails before the progress line, and no new file is left behind.
    EXPECT_FALSE(FileExists(Path("a.dsk")));

    // A short source gets past opening and the progress line, then fails on reading; b.dsk must
    // still not exist.
    result = Run({"N", "short.bsc", "b.dsk"});
    EXPECT_EQ(result.err, Start() + MediaTypeLine(0) + kNProgress + "Can't read Virtual disk file.\n"
                              + FileLine("short.bsc", "100 bytes, shorter than one 512-byte sector"));
    EXPECT_EQ(result.status, 2);
    EXPECT_FALSE(FileExists(Path("b.dsk")));
}

TEST_F(DriverTest, NRefusesToMakeItsSourceIntoTheNewFile)
{
    CopyBaseBootSector();
    const Bytes boot = ReadFileBytes(Path("default.bsc"));
    std::filesystem::create_directory(Path("sub"));
    const std::vector<std::vector<std::string>> cases = {
        {"N", "default.bsc", "default.bsc"}, {"N", "default.bsc", "sub/../default.bsc"}, {"N", "default.bsc"}};
    for (const auto& args : cases) {
        const RunResult result = Run(args);
        EXPECT_EQ(result.err, Start() + MediaTypeLine(0) + "Source and new virtual disk file are the same file.\n");
        EXPECT_EQ(result.status, 2);
        // The refusal comes before anything is written, so the source keeps its bytes.
        EXPECT_EQ(ReadFileBytes(Path("default.bsc")), boot);
    }
}

}  // namespace
