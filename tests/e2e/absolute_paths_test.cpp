// Absolute paths as parameters. On Linux a word that begins with "/" and
// whose folder exists is a parameter; on Windows such a word is an option,
// and a command given one parameter too few prints the usage text.
#include "e2e_fixture.h"
#include "../progress_lines.h"
#include "../image_layout.h"

namespace {

class AbsolutePathsTest : public EndToEndTest {
protected:
    bool PathsAreParameters() const { return !runner.underWine(); }
};

TEST_F(AbsolutePathsTest, VAndRWithAbsoluteFilesAndDrive)
{
    const std::string drive = Path("drive-a.img");
    WriteFileBytes(drive, DiskPattern(1440, 1));
    runner.BackDrive('A', drive);
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 2));

    RunResult result = Run({"V", "A:", Path("copy.dsk")});
    if (!PathsAreParameters()) {
        EXPECT_EQ(result.err, Start() + Usage());
        EXPECT_EQ(result.status, 1);
        return;
    }
    EXPECT_EQ(result.err, Start() + kVProgress);
    EXPECT_EQ(ReadFileBytes(Path("copy.dsk")), DiskPattern(1440, 1));
    result = Run({"R", Path("game.dsk"), "A:", "/M19"});
    EXPECT_EQ(result.err, Start() + kRProgress);
    EXPECT_EQ(ReadFileBytes(drive), DiskPattern(1440, 2));
}

TEST_F(AbsolutePathsTest, NWithAbsolutePathsAndOptionsAfterThem)
{
    const Bytes source = DiskPattern(1440, 3);
    WriteFileBytes(Path("game.dsk"), source);
    CopyBaseBootSector();
    const Bytes boot = ReadFileBytes(Path("default.bsc"));

    RunResult result = Run({"N", Path("game.dsk"), Path("new.dsk"), "/M19"});
    if (!PathsAreParameters()) {
        EXPECT_EQ(result.err, Start() + Usage());
        return;
    }
    EXPECT_EQ(result.err, Start() + MediaTypeLine(2) + kNProgress + MediaMismatchLine(source, 2));
    EXPECT_EQ(ReadFileBytes(Path("new.dsk")), ExpectedNewImage(source, kNewImageLayouts[2]));

    result = Run({"N", Path("short.dsk"), "/B" + Path("default.bsc"), "/m18"});
    EXPECT_EQ(result.err, Start(Path("default.bsc")) + MediaTypeLine(3) + kNProgress + MediaMismatchLine(boot, 3));
    EXPECT_EQ(ReadFileBytes(Path("short.dsk")), ExpectedNewImage(boot, kNewImageLayouts[3]));
}

// Such a word starts the options, and when that leaves too few parameters,
// a line says why before the usage text.
TEST_F(AbsolutePathsTest, AWordWhoseFolderDoesNotExistStillStartsTheOptions)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"V", "A:", "/media/nosuch/x.dsk"}, "/media/nosuch/x.dsk is taken for an option: there is no folder /media/nosuch\n"},
        {{"V", "/no/such/disk.img", "x.dsk"}, "/no/such/disk.img is taken for an option: there is no folder /no/such\n"},
        {{"V", "A:", "/x.dsk"}, ""}};
    for (const auto& [args, line] : cases) {
        const RunResult result = Run(args);
        EXPECT_EQ(result.err, Start() + (PathsAreParameters() ? line : "") + Usage()) << args[2];
        EXPECT_EQ(result.status, 1);
    }
    EXPECT_FALSE(FileExists(Path("x.dsk")));
}

}  // namespace
