// The live progress line of V and R on a terminal: drawn over and over in
// place, and erased so that what stays on the screen is exactly what the
// program prints without a terminal.
#include "drive_fixture.h"
#include "terminal_screen.h"

#include <algorithm>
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
        const RunResult plain = Run(args);
        EXPECT_EQ(plain.err.find('\r'), std::string::npos) << "without a terminal, no carriage return";
        runner.UseTerminal(true);
        const RunResult onTerminal = Run(args);
        runner.UseTerminal(false);
        EXPECT_EQ(onTerminal.status, plain.status);
        const TerminalScreen screen = DrawOnTerminal(onTerminal.err);
        EXPECT_EQ(screen.text, plain.err) << "what is left on the screen";
        EXPECT_EQ(screen.unexpected, "");
        return screen;
    }

    // The different progress lines that were drawn, each of the form
    // "Sector 721 of 1440  50%  0:16, 0:16 left".
    static std::set<std::string> ProgressFrames(const TerminalScreen& screen)
    {
        static const std::regex form(R"(Sector ([0-9]+) of 1440  ([0-9]+)%  [0-9]+:[0-5][0-9](, [0-9]+:[0-5][0-9] left)?)");
        std::set<std::string> frames;
        for (const std::string& line : screen.overdrawn) {
            if (line.rfind("Sector ", 0) != 0)
                continue;
            std::smatch match;
            EXPECT_TRUE(std::regex_match(line, match, form)) << line;
            if (!match.empty()) {
                const int sector = std::stoi(match[1]);
                EXPECT_EQ(std::stoi(match[2]), (sector - 1) * 100 / 1440) << line;
                EXPECT_EQ(match[3].matched, sector > 1) << line;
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
    for (const auto& command : commands) {
        const std::set<std::string> frames = ProgressFrames(RunOnTerminal(command));
        EXPECT_GE(frames.size(), 10u) << command[0];
        EXPECT_EQ(frames.count("Sector 1 of 1440  0%  0:00"), 1u) << command[0];
        EXPECT_EQ(frames.begin()->rfind("Sector 1 of 1440", 0), 0u) << command[0];
    }
    EXPECT_EQ(ReadFileBytes(Path("disk.dsk")), DiskPattern(1440, 1));
    EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 2));
}

// Each failure line erases the live line first, and the next sector draws
// it again below the failure.
TEST_F(TerminalTest, HundredsOfFailedSectorsLeaveWholeLinesInOrder)
{
    BackImage('A', 640, 1);
    const TerminalScreen screen = RunOnTerminal({"V", "A:", "disk.dsk"});
    EXPECT_NE(screen.text.find(ReadFailures(640, 1439)), std::string::npos);
    EXPECT_GE(ProgressFrames(screen).size(), 10u);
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
