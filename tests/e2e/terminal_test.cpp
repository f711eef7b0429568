// The live progress line of V and R on a terminal: drawn over and over in
// place, and erased so that what stays on the screen is exactly what the
// program prints without a terminal.
#include "drive_fixture.h"
#include "terminal_screen.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

namespace {

class TerminalTest : public DriveTest {
protected:
    void SetUp() override
    {
        if (runner.underWine())
            GTEST_SKIP() << "Wine puts a console of its own between a Windows program and a Unix terminal";
    }

    // Runs the command without a terminal and then with its stderr on one,
    // checks that the screen is left as the output without a terminal, and
    // returns what was drawn.
    TerminalScreen RunOnTerminal(const std::vector<std::string>& args)
    {
        const std::set<std::filesystem::path> before = FilesInFolder();
        const RunResult plain = Run(args);
        EXPECT_EQ(plain.err.find('\r'), std::string::npos) << "without a terminal, no carriage return";
        // The second run finds the folder as the first did.
        for (const auto& file : FilesInFolder()) {
            if (before.count(file) == 0)
                std::filesystem::remove(file);
        }
        runner.UseTerminal(true);
        const RunResult onTerminal = Run(args);
        runner.UseTerminal(false);
        EXPECT_EQ(onTerminal.status, plain.status);
        const TerminalScreen screen = DrawOnTerminal(onTerminal.err);
        EXPECT_EQ(screen.text, plain.err) << "what is left on the screen";
        EXPECT_EQ(screen.unexpected, "");
        return screen;
    }

    std::set<std::filesystem::path> FilesInFolder() const
    {
        std::set<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            files.insert(entry.path());
        return files;
    }

    // The name of the disk on the progress line: a long path keeps its end.
    static std::string DiskName(const std::string& path)
    {
        return path.size() <= 32 ? path : "..." + path.substr(path.size() - 29);
    }

    // The different progress lines that were drawn, each of the form
    // "/dev/sdb: sector 720 of 1440  50%  0:16, 0:16 left", with the sector
    // counted from 0 as the failure lines count it, until the last at 100%;
    // while a sector is read again, with the try: "  try 2 of 4".
    static std::set<std::string> ProgressFrames(const TerminalScreen& screen, const std::string& disk = "")
    {
        static const std::regex form(
            R"((.+): sector ([0-9]+) of 1440  ([0-9]+)%  [0-9]+:[0-5][0-9](, [0-9]+:[0-5][0-9] left)?(  try [0-9]+ of [0-9]+)?)");
        std::set<std::string> frames;
        for (const std::string& line : screen.overdrawn) {
            if (line.find(": sector ") == std::string::npos)
                continue;
            std::smatch match;
            EXPECT_TRUE(std::regex_match(line, match, form)) << line;
            if (!match.empty()) {
                EXPECT_EQ(match[1], DiskName(disk)) << line;
                const int sector = std::stoi(match[2]);
                const int percent = std::stoi(match[3]);
                const bool last = percent == 100;
                EXPECT_EQ(percent, last ? 100 : sector * 100 / 1440) << line;
                EXPECT_EQ(sector, last ? 1439 : sector) << line;
                EXPECT_EQ(match[4].matched, sector > 0 && !last) << line;
            }
            frames.insert(line);
        }
        return frames;
    }
};

TEST_F(TerminalTest, VAndRDrawTheirProgressInPlace)
{
    const std::string image = BackImage('A', 1440, 1);
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 2));
    const std::vector<std::vector<std::string>> commands = {
        {"V", "A:", "disk.dsk"}, {"R", "game.dsk", "A:"}, {"R", "game.dsk", "A:", "/V"}};
    const std::string name = DiskName(image);
    for (const auto& command : commands) {
        const TerminalScreen screen = RunOnTerminal(command);
        const std::vector<std::string>& drawn = screen.overdrawn;
        const std::set<std::string> frames = ProgressFrames(screen, image);
        EXPECT_GE(frames.size(), 10u) << command[0];
        const auto first = std::find_if(drawn.begin(), drawn.end(),
                                        [](const std::string& line) { return line.find(": sector ") != std::string::npos; });
        ASSERT_NE(first, drawn.end()) << command[0];
        EXPECT_EQ(*first, name + ": sector 0 of 1440  0%  0:00") << command[0];
        EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                                [&](const std::string& line) { return line.rfind(name + ": sector 1439 of 1440  100%", 0) == 0; }),
                  1)
            << command[0] << ": the pass reaches 100%";
    }
    EXPECT_EQ(ReadFileBytes(Path("disk.dsk")), DiskPattern(1440, 1));
    EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 2));
}

// F draws the line for each track side that it formats.
TEST_F(TerminalTest, FDrawsItsProgressInPlace)
{
    const std::string image = BackImage('A', 1440, 1);
    const TerminalScreen screen = RunOnTerminal({"F", "A:"});
    const std::set<std::string> frames = ProgressFrames(screen, image);
    EXPECT_GE(frames.size(), 10u);
    const std::string name = DiskName(image);
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                            [&](const std::string& line) { return line.rfind(name + ": sector 1431 of 1440", 0) == 0; }),
              1)
        << "the last track side";
    EXPECT_EQ(std::count_if(frames.begin(), frames.end(),
                            [&](const std::string& line) { return line.rfind(name + ": sector 1439 of 1440  100%", 0) == 0; }),
              1);
}

// Each failure line erases the live line first, and the next sector draws
// it again below the failure.
TEST_F(TerminalTest, HundredsOfFailedSectorsLeaveWholeLinesInOrder)
{
    // Of no MSX type's size: V copies 1440 sectors, and fails past its end.
    const std::string image = BackImage('A', 700, 1);
    const TerminalScreen screen = RunOnTerminal({"V", "A:", "disk.dsk"});
    EXPECT_NE(screen.text.find(ReadFailures(700, 1439)), std::string::npos);
    const std::set<std::string> frames = ProgressFrames(screen, image);
    EXPECT_GE(frames.size(), 10u);
    // The line drawn before each failure names the sector that failed.
    for (const std::string sector : {"700", "1439"})
        EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const std::string& line) {
            return line.find(": sector " + sector + " of") != std::string::npos;
        })) << sector;
}

// Each retry of a sector that failed draws the line with its try.
TEST_F(TerminalTest, RetriesShowTheirTryOnTheLine)
{
    const std::string image = BackImage('A', 1439, 1);
    const TerminalScreen screen = RunOnTerminal({"V", "A:", "disk.dsk", "/R2"});
    EXPECT_NE(screen.text.find(ReadFailures(1439, 1439)), std::string::npos);
    const std::set<std::string> frames = ProgressFrames(screen, image);
    for (const std::string attempt : {"try 2 of 3", "try 3 of 3"})
        EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const std::string& line) {
            return line.find(": sector 1439 of") != std::string::npos && line.find("  " + attempt) != std::string::npos;
        })) << attempt;
}

// N, M, S and B are short: on a terminal they print what they always print,
// and the only carriage returns are those the terminal puts before each line
// feed.
TEST_F(TerminalTest, TheShortCommandsDrawNothingMore)
{
    BackImage('A', 1440, 1);
    CopyBaseBootSector();
    const std::vector<std::vector<std::string>> commands = {
        {"N", "new.dsk"}, {"M", "A:", "m.dsk"}, {"S", "A:", "boot.bsc"}, {"B", "boot.bsc", "A:", "/V"}};
    for (const auto& command : commands) {
        const TerminalScreen screen = RunOnTerminal(command);
        EXPECT_EQ(screen.overdrawn.size(), static_cast<size_t>(std::count(screen.text.begin(), screen.text.end(), '\n')))
            << command[0];
        EXPECT_TRUE(ProgressFrames(screen).empty()) << command[0];
    }
}

}  // namespace
