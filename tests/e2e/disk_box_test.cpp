// /D, a box of disks, driven through standard input as a script drives it:
// the drive is a name whose disk the test changes between disks, a link to
// one loop device after another (or to a worn disk), as a user changes the
// disk in a drive.
#include "command_output.h"
#include "drive_fixture.h"
#include "worn_disk.h"
#include "../block_devices.h"
#include "../image_layout.h"
#include "../requirements.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <csignal>

namespace {

constexpr char kLogHeader[] = "time\timage\tdisk type\tsectors\tnot read\tCRC32\tSHA-1\tdrive\tlisted as";

class DiskBoxTest : public DriveTest {
protected:
    void SetUp() override
    {
        if (runner.underWine())
            GTEST_SKIP() << "loop devices and links are the Linux layer's";
        RequireAvailable(LoopDevicesUnavailable());
        if (IsSkipped())
            return;
        RequireAvailable(access("/usr/bin/crc32", X_OK) == 0 && access("/usr/bin/sha1sum", X_OK) == 0
                             ? ""
                             : "crc32 (libarchive-zip-perl) and sha1sum are needed");
    }

    // A loop device over a new image of those bytes.
    const LoopDevice& Disk(const std::string& name, const Bytes& bytes)
    {
        WriteFileBytes(Path(name), bytes);
        loops_.push_back(std::make_unique<LoopDevice>(Path(name)));
        EXPECT_TRUE(loops_.back()->attached());
        return *loops_.back();
    }

    // Puts the disk behind the path into the drive.
    void Insert(const std::string& disk)
    {
        std::filesystem::remove(Drive());
        std::filesystem::create_symlink(disk, Drive());
    }

    // The answer to a prompt: the disk put in first (none: the one in the
    // drive stays), then the line.
    Reply Answer(const std::string& prompt, const std::string& disk, const std::string& line = "\n")
    {
        return {prompt, [this, disk](pid_t) {
                    if (!disk.empty())
                        Insert(disk);
                }, line};
    }

    std::string Drive() const { return Path("drive"); }

    // The log's line of an image against the file itself; without hash
    // lists, nothing in the last field.
    void ExpectLogLine(const std::string& line, const std::string& image, int unread)
    {
        const std::vector<std::string> fields = Split(line, '\t');
        ASSERT_EQ(fields.size(), 9u) << line;
        EXPECT_TRUE(IsUtcTime(fields[0])) << line;
        EXPECT_EQ(fields[1], image);
        EXPECT_EQ(fields[2], "2DD, 9 sectors per track");
        EXPECT_EQ(fields[3], std::to_string(std::filesystem::file_size(Path(image)) / 512));
        EXPECT_EQ(fields[4], std::to_string(unread));
        EXPECT_EQ(fields[5], Upper(OutputOf("crc32 '" + Path(image) + "'").substr(0, 8)));
        EXPECT_EQ(fields[6], Upper(OutputOf("sha1sum '" + Path(image) + "'").substr(0, 40)));
        EXPECT_EQ(fields[7], Drive());
        EXPECT_EQ(fields[8], "");
    }

    std::vector<std::unique_ptr<LoopDevice>> loops_;
};

// Three disks, the first offered twice, a worn one in the middle with its
// map, each image byte for byte its disk and each logged; then a run that
// stopped goes on at box-04.dsk.
TEST_F(DiskBoxTest, VNumbersLogsAndRefusesADiskTwice)
{
    RequireAvailable(FuseUnavailable(VELDISK_WORN_DISK_FS));
    if (IsSkipped())
        return;
    const Bytes first = DiskPattern(1440, 1);
    const Bytes third = DiskPattern(1440, 3);
    const Bytes fourth = DiskPattern(1440, 4);
    const std::string one = Disk("one.img", first).path();
    const std::string three = Disk("three.img", third).path();
    const std::string four = Disk("four.img", fourth).path();
    WriteFileBytes(Path("worn.img"), DiskPattern(1440, 2));
    WornDisk worn(Path("worn.img"), Path("mnt"), {"100"});
    Insert(one);
    runner.AnswerInput({Answer(EnterPrompt(2), ""), Answer("again; change the disk.\n" + EnterPrompt(2), worn.Path()),
                        Answer(EnterPrompt(3), three), Answer(EnterPrompt(4), "", "q\n")});
    RunResult result = Run({"V", Drive(), "box-##.dsk", "/D", "/Lbox-##.map"});
    EXPECT_EQ(result.err, Start() + kVProgress + EnterPrompt(2) + kVProgress
                              + "This is the disk of box-01.dsk again; change the disk.\n" + EnterPrompt(2)
                              + kVProgress + "Can't read Real disk sector 100\n" + AccountLine("read", {100})
                              + LaterRunLine(Drive(), "box-02.dsk", "box-02.map") + EnterPrompt(3) + kVProgress + EnterPrompt(4)
                              + "3 disks: box-01.dsk to box-03.dsk; 2 whole, 1 with 1 sector not read "
                                "(box-02.dsk).\n");
    EXPECT_EQ(result.status, 2);
    Bytes second = DiskPattern(1440, 2);
    std::fill_n(second.begin() + 100 * 512, 512, 0);
    EXPECT_EQ(ReadFileBytes(Path("box-01.dsk")), first);
    EXPECT_EQ(ReadFileBytes(Path("box-02.dsk")), second);
    EXPECT_EQ(ReadFileBytes(Path("box-03.dsk")), third);
    EXPECT_TRUE(FileExists(Path("box-02.map")));
    EXPECT_FALSE(FileExists(Path("box-04.dsk")));

    // Stopped there: the next run begins at box-04.dsk, and the end of its
    // input ends it after one disk.
    Insert(four);
    runner.AnswerInput({Answer(EnterPrompt(5), "", "")});
    result = Run({"V", Drive(), "box-##.dsk", "/D"});
    EXPECT_EQ(result.err, Start() + kVProgress + EnterPrompt(5) + "1 disk: box-04.dsk; 1 whole.\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("box-04.dsk")), fourth);

    const std::vector<std::string> lines = LinesOf(Path("box.log"));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], kLogHeader);
    ExpectLogLine(lines[1], "box-01.dsk", 0);
    ExpectLogLine(lines[2], "box-02.dsk", 1);
    ExpectLogLine(lines[3], "box-03.dsk", 0);
    ExpectLogLine(lines[4], "box-04.dsk", 0);
}

// The names that a pattern gives, and its log, from the run's files.
TEST_F(DiskBoxTest, NamesWithoutNumberSignsAndTheLog)
{
    const std::string disk = Disk("one.img", DiskPattern(1440, 1)).path();
    const Bytes second = DiskPattern(1440, 2);
    const std::string two = Disk("two.img", second).path();
    Insert(disk);
    runner.AnswerInput({Answer(EnterPrompt(2), two)});
    const RunResult result = Run({"V", Drive(), "game disk.dsk", "/D"});
    EXPECT_EQ(result.err, Start() + kVProgress + EnterPrompt(2) + kVProgress + EnterPrompt(3)
                              + "2 disks: game disk-01.dsk to game disk-02.dsk; 2 whole.\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("game disk-02.dsk")), second);
    const std::vector<std::string> lines = LinesOf(Path("game disk.log"));
    ASSERT_EQ(lines.size(), 3u);
    ExpectLogLine(lines[2], "game disk-02.dsk", 0);
}

// A single V with /H leaves its line in the log beside its image.
TEST_F(DiskBoxTest, ASingleVWithHashesIsLogged)
{
    Insert(Disk("one.img", DiskPattern(1440, 1)).path());
    const RunResult result = Run({"V", Drive(), "game.dsk", "/H"});
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> lines = LinesOf(Path("game.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], kLogHeader);
    ExpectLogLine(lines[1], "game.dsk", 0);
}

// The later run that fills in an image from its map logs the image as it
// is then.
TEST_F(DiskBoxTest, ALaterRunWithHashesIsLoggedToo)
{
    RequireAvailable(FuseUnavailable(VELDISK_WORN_DISK_FS));
    if (IsSkipped())
        return;
    WriteFileBytes(Path("worn.img"), DiskPattern(1440, 2));
    WornDisk worn(Path("worn.img"), Path("mnt"), {"100"});
    Insert(worn.Path());
    EXPECT_EQ(Run({"V", Drive(), "game.dsk", "/Lgame.map", "/H"}).status, 2);
    Insert(Disk("whole.img", DiskPattern(1440, 2)).path());
    EXPECT_EQ(Run({"V", Drive(), "game.dsk", "/Lgame.map", "/H"}).status, 0);
    EXPECT_EQ(ReadFileBytes(Path("game.dsk")), DiskPattern(1440, 2));
    const std::vector<std::string> lines = LinesOf(Path("game.log"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Split(lines[1], '\t').at(4), "1");
    ExpectLogLine(lines[2], "game.dsk", 0);
}

// An image kept beside the earlier file of its name, with sectors not read,
// is not the file named: nothing of it goes into the log.
TEST_F(DiskBoxTest, AnImageKeptBesideItsFileIsNotLogged)
{
    RequireAvailable(FuseUnavailable(VELDISK_WORN_DISK_FS));
    if (IsSkipped())
        return;
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 7));
    WriteFileBytes(Path("worn.img"), DiskPattern(1440, 2));
    WornDisk worn(Path("worn.img"), Path("mnt"), {"100"});
    Insert(worn.Path());
    const RunResult result = Run({"V", Drive(), "game.dsk", "/H"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("game.dsk is kept as it was"), std::string::npos) << result.err;
    EXPECT_FALSE(FileExists(Path("game.log")));
}

// Ctrl-C between disks ends the run as Q does.
TEST_F(DiskBoxTest, CtrlCBetweenDisksEndsTheRun)
{
    Insert(Disk("one.img", DiskPattern(1440, 1)).path());
    runner.AnswerInput({{EnterPrompt(2), [](pid_t program) { kill(program, SIGINT); }, ""}});
    const RunResult result = Run({"V", Drive(), "box-##.dsk", "/D"});
    EXPECT_EQ(result.err, Start() + kVProgress + EnterPrompt(2) + "1 disk: box-01.dsk; 1 whole.\n");
    EXPECT_EQ(result.status, 0);
}

// Ctrl-C in the middle of a disk stops it as V alone stops, leaves no image
// of it, and ends the run with status 130 after the closing line.
TEST_F(DiskBoxTest, CtrlCInTheMiddleOfADisk)
{
    RequireAvailable(SlowDriveUnavailable());
    if (IsSkipped())
        return;
    Insert(Disk("one.img", DiskPattern(1440, 1)).path());
    const std::string two = Disk("two.img", DiskPattern(1440, 2)).path();
    runner.UseSlowDrive(true);
    runner.AnswerInput({Answer(EnterPrompt(2), two),
                        {kVProgress, [](pid_t program) { kill(program, SIGINT); }, ""}});
    const RunResult result = Run({"V", Drive(), "box-##.dsk", "/D"});
    const std::string begun = Start() + kVProgress + EnterPrompt(2) + kVProgress + "Interrupted at sector ";
    EXPECT_EQ(result.err.substr(0, begun.size()), begun);
    const std::string summary = "1 disk: box-01.dsk; 1 whole.\n";
    EXPECT_EQ(result.err.substr(result.err.size() - std::min(result.err.size(), summary.size())), summary);
    EXPECT_EQ(result.status, 130);
    EXPECT_TRUE(FileExists(Path("box-01.dsk")));
    EXPECT_FALSE(FileExists(Path("box-02.dsk")));
}

// R writes the same image onto each disk, F formats each; the first disk
// that cannot be written ends the run.
TEST_F(DiskBoxTest, RAndFOneDiskAfterAnother)
{
    const Bytes game = DiskPattern(1440, 9);
    WriteFileBytes(Path("game.dsk"), game);
    const std::string boot = ShippedBootSectorFile(0);
    const Bytes formatted = FormattedDisk(ReadFileBytes(boot), kNewImageLayouts[0]);
    for (const bool format : {false, true}) {
        std::vector<std::string> disks;
        for (int i = 1; i <= 3; ++i)
            disks.push_back(Disk((format ? "f" : "r") + std::to_string(i) + ".img", DiskPattern(1440, i)).path());
        Insert(disks[0]);
        runner.AnswerInput({Answer(EnterPrompt(2), disks[1]), Answer(EnterPrompt(3), disks[2]),
                            Answer(EnterPrompt(4), "", "Q\n")});
        const std::vector<std::string> args
            = format ? std::vector<std::string>{"F", Drive(), "/D", "/B" + boot}
                     : std::vector<std::string>{"R", "game.dsk", Drive(), "/D"};
        const RunResult result = Run(args);
        const std::string each = format ? FormatLine("2DD, 9 sectors per track") : kRProgress;
        EXPECT_EQ(result.err, Start(format ? boot : "default.bsc") + each + EnterPrompt(2) + each + EnterPrompt(3)
                                  + each + EnterPrompt(4) + "3 disks: 3 " + (format ? "formatted" : "written") + ".\n");
        EXPECT_EQ(result.status, 0);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(ReadFileBytes(Path((format ? "f" : "r") + std::to_string(i) + ".img")), format ? formatted : game)
                << i;
    }
    // A write-protected second disk: the run goes on, and says which failed.
    const std::string one = Disk("w1.img", DiskPattern(1440, 1)).path();
    WriteFileBytes(Path("w2.img"), DiskPattern(1440, 2));
    loops_.push_back(std::make_unique<LoopDevice>(Path("w2.img"), true));
    const std::string protectedDisk = loops_.back()->path();
    const std::string three = Disk("w3.img", DiskPattern(1440, 3)).path();
    Insert(one);
    // Ending with Ctrl-C between disks, the status is the disks' own.
    runner.AnswerInput({Answer(EnterPrompt(2), protectedDisk), Answer(EnterPrompt(3), three),
                        {EnterPrompt(4), [](pid_t program) { kill(program, SIGINT); }, ""}});
    RunResult result = Run({"R", "game.dsk", Drive(), "/D"});
    EXPECT_EQ(result.err, Start() + kRProgress + EnterPrompt(2) + kRProgress + "Can't write Real disk sector 0\n"
                              + "The disk is write-protected.\n" + EnterPrompt(3) + kRProgress + EnterPrompt(4)
                              + "3 disks: 2 written, 1 not (disk 2).\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadFileBytes(Path("w3.img")), game);
    EXPECT_EQ(ReadFileBytes(Path("w2.img")), DiskPattern(1440, 2));

    runner.AnswerInput({Answer(EnterPrompt(2), "")});
    result = Run({"R", "missing.dsk", Drive(), "/D"});
    EXPECT_EQ(result.err.find("Disk 2"), std::string::npos) << result.err;
    EXPECT_EQ(result.status, 2);
}

// The same box on a drive letter backed by an image file, which also runs
// under Wine on both Windows families: the disk is changed by changing the
// file.
TEST_F(DriveTest, ABoxOnADriveLetterThroughStandardInput)
{
    const std::string image = BackImage('A', 1440, 1);
    runner.AnswerInput({{EnterPrompt(2), [&](pid_t) { WriteFileBytes(image, DiskPattern(1440, 2)); }, "\n"},
                        {EnterPrompt(3), nullptr, "q\n"}});
    const RunResult result = Run({"V", "A:", "box-##.dsk", "/D"});
    EXPECT_EQ(result.err, Start() + kVProgress + EnterPrompt(2) + kVProgress + EnterPrompt(3)
                              + "2 disks: box-01.dsk to box-02.dsk; 2 whole.\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("box-01.dsk")), DiskPattern(1440, 1));
    EXPECT_EQ(ReadFileBytes(Path("box-02.dsk")), DiskPattern(1440, 2));
    EXPECT_EQ(LinesOf(Path("box.log")).size(), 3u);
}

}  // namespace
