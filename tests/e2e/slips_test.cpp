// Slips of the hand on Linux that must lose no data: a disk named as the
// output, the file behind the loop device being read, a path as the drive,
// an option typed the Linux way, and a command stopped half way.
#include "drive_fixture.h"
#include "terminal_screen.h"
#include "../block_devices.h"
#include "../exclusive_holder.h"
#include "../image_layout.h"
#include "../requirements.h"

#include <filesystem>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr char kDiskOutput[] = "Virtual disk file is a disk; write disks with R or B.\n";

class SlipTest : public DriveTest {
protected:
    void SetUp() override
    {
        if (runner.underWine())
            GTEST_SKIP() << "Linux names of disks and files; Wine's are tested in DriveTest";
    }

    // What a command prints before its own lines.
    std::string Lead(const std::string& command) const
    {
        return Start() + (command == "M" || command == "N" ? MediaTypeLine(0) : "");
    }

    // The files of the run's folder that a command may have left.
    std::vector<std::string> TemporaryFiles() const
    {
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            if (entry.path().extension() == ".TMP")
                left.push_back(entry.path().filename());
        }
        return left;
    }
};

// A block device, mounted from an ext2 file system when asked, on an image
// in the run's folder.
struct TestDisk {
    TestDisk(const std::string& image, size_t size, bool mounted) : image(image)
    {
        WriteFileBytes(image, Bytes(size, 0x5A));
        if (mounted && std::system(("mkfs.ext2 -q -F '" + image + "' >/dev/null 2>&1").c_str()) != 0)
            return;
        bytes = ReadFileBytes(image);
        loop = std::make_unique<LoopDevice>(image);
        if (mounted && loop->attached()) {
            mountPoint = image + ".mnt";
            std::filesystem::create_directory(mountPoint);
            if (mount(loop->path().c_str(), mountPoint.c_str(), "ext2", MS_RDONLY, nullptr) != 0)
                mountPoint.clear();
        }
    }
    ~TestDisk()
    {
        if (!mountPoint.empty())
            umount2(mountPoint.c_str(), MNT_DETACH);
    }
    bool ready(bool mounted) const { return loop && loop->attached() && mountPoint.empty() != mounted; }

    std::string image;
    Bytes bytes;  // what the disk holds, which no command may change
    std::unique_ptr<LoopDevice> loop;
    std::string mountPoint;
};

// V, S, M and N write files: a block device named as the output, of any size,
// mounted or not, is refused before the disk is opened, and stays as it was.
// So does the disk named first when the user swapped the parameters of R.
TEST_F(SlipTest, ABlockDeviceIsNeverAnOutput)
{
    RequireAvailable(LoopDevicesUnavailable());
    if (IsSkipped() || HasFailure())
        return;
    const std::string drive = BackImage('A', 1440, 1);
    CopyBaseBootSector();
    TestDisk hardDisk(Path("hard.img"), 10 * 1024 * 1024, false);
    TestDisk floppy(Path("floppy.img"), 737280, false);
    TestDisk mounted(Path("mounted.img"), 1474560, true);
    ASSERT_TRUE(hardDisk.ready(false) && floppy.ready(false) && mounted.ready(true));
    for (const TestDisk* disk : {&hardDisk, &floppy, &mounted}) {
        const std::string output = disk->loop->path();
        const std::vector<std::vector<std::string>> commands = {
            {"V", "A:", output}, {"S", "A:", output}, {"M", "A:", output}, {"N", "default.bsc", output}, {"N", output}};
        for (const auto& command : commands) {
            const RunResult result = Run(command);
            EXPECT_EQ(result.err, Lead(command[0]) + kDiskOutput) << command[0] << " " << output;
            EXPECT_EQ(result.status, 2);
        }
        const RunResult swapped = Run({"V", "aleste.dsk", output}, {{"VLDK_DRIVE_A", floppy.loop->path()}});
        EXPECT_EQ(swapped.err, Start() + NotADrive("aleste.dsk"));
        EXPECT_EQ(swapped.status, 2);
    }
    for (const TestDisk* disk : {&hardDisk, &floppy, &mounted})
        EXPECT_EQ(ReadFileBytes(disk->image), disk->bytes) << disk->image;
    EXPECT_EQ(ReadFileBytes(drive), DiskPattern(1440, 1));
}

// A loop device and the file behind it are one disk, whichever is named as
// the drive and whichever as the output, under any name: the file behind it
// is never replaced, and the device is never an output.
TEST_F(SlipTest, ALoopDeviceAndItsFileAreOneDisk)
{
    RequireAvailable(LoopDevicesUnavailable());
    if (IsSkipped() || HasFailure())
        return;
    const std::string image = Path("disk1.img");
    WriteFileBytes(image, DiskPattern(1440, 1));
    LoopDevice loop(image);
    ASSERT_TRUE(loop.attached());
    std::filesystem::create_symlink(image, Path("link.img"));
    const auto behind = [&](const std::string& output) {
        return "Can't open output Virtual disk file\n" + output + ": the file behind " + loop.path()
            + "; detach it first (losetup -d " + loop.path() + ")\n";
    };
    const struct {
        std::string drive;
        std::string output;
        std::string line;
    } cases[] = {{loop.path(), "disk1.img", behind("disk1.img")},
                 {loop.path(), "./disk1.img", behind("./disk1.img")},
                 {loop.path(), "link.img", behind("link.img")},
                 {loop.path(), image, behind(image)},
                 {"./disk1.img", loop.path(), kDiskOutput}};
    for (const auto& c : cases) {
        for (const char* command : {"V", "S", "M"}) {
            const RunResult result = Run({command, c.drive, c.output});
            EXPECT_EQ(result.err, Lead(command) + c.line) << command << " " << c.drive << " " << c.output;
            EXPECT_EQ(result.status, 2);
        }
    }
    EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 1));
}

// The file behind a loop device is that disk under another name: mounted,
// or held by another program, it is refused as a drive as the device is,
// for every command; as the output of V, S, M or N it is never replaced,
// since the loop device would go on with the old file.
TEST_F(SlipTest, TheFileBehindALoopDeviceIsThatDisk)
{
    RequireAvailable(LoopDevicesUnavailable());
    if (IsSkipped() || HasFailure())
        return;
    BackImage('A', 1440, 1);
    CopyBaseBootSector();
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 2));
    TestDisk mounted(Path("mounted.img"), 1474560, true);
    TestDisk held(Path("held.img"), 737280, false);
    ASSERT_TRUE(mounted.ready(true) && held.ready(false));
    ExclusiveHolder holder(held.loop->path());
    ASSERT_TRUE(holder.holding());
    const std::pair<const TestDisk*, std::string> disks[] = {
        {&mounted, ", which is mounted; unmount it first"}, {&held, ", which is in use by another program"}};
    for (const auto& [disk, why] : disks) {
        const std::string name = "./" + std::filesystem::path(disk->image).filename().string();
        const std::string refused = "Can't open Real disk.\n" + name + ": the file behind " + disk->loop->path() + why + "\n";
        const std::vector<std::vector<std::string>> asDrive = {
            {"F", name}, {"R", "game.dsk", name}, {"B", "default.bsc", name}, {"V", name, "v.dsk"}};
        for (const auto& command : asDrive) {
            const RunResult result = Run(command);
            EXPECT_EQ(result.err, Start() + refused) << command[0] << " " << name;
            EXPECT_EQ(result.status, 2);
        }
        const std::string notReplaced = "Can't open output Virtual disk file\n" + name + ": the file behind "
            + disk->loop->path() + "; detach it first (losetup -d " + disk->loop->path() + ")\n";
        const std::vector<std::vector<std::string>> asOutput = {
            {"V", "A:", name}, {"S", "A:", name}, {"M", "A:", name}, {"N", "default.bsc", name}};
        for (const auto& command : asOutput) {
            const RunResult result = Run(command);
            EXPECT_EQ(result.err, Lead(command[0]) + notReplaced) << command[0] << " " << name;
            EXPECT_EQ(result.status, 2);
        }
        EXPECT_EQ(ReadFileBytes(disk->image), disk->bytes) << name;
    }
    EXPECT_FALSE(FileExists(Path("v.dsk")));
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

// Two loop devices over one file are one disk too: while another program
// holds one, the other is refused as a drive, for every command, as the
// file itself is; once it is let go, the other is written.
TEST_F(SlipTest, EveryLoopDeviceOfAFileIsThatDisk)
{
    RequireAvailable(LoopDevicesUnavailable());
    if (IsSkipped() || HasFailure())
        return;
    CopyBaseBootSector();
    const std::string image = Path("disk.img");
    WriteFileBytes(image, DiskPattern(1440, 1));
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 2));
    LoopDevice written(image);
    LoopDevice other(image);
    ASSERT_TRUE(written.attached() && other.attached());
    const std::string loop = written.path();
    {
        ExclusiveHolder holder(other.path());
        ASSERT_TRUE(holder.holding());
        const std::string refused = "Can't open Real disk.\n" + loop + ": its file is also behind " + other.path()
            + ", which is in use by another program\n";
        const std::vector<std::vector<std::string>> commands = {
            {"F", loop}, {"R", "game.dsk", loop}, {"B", "default.bsc", loop}, {"V", loop, "v.dsk"}};
        for (const auto& command : commands) {
            const RunResult result = Run(command);
            EXPECT_EQ(result.err, Start() + refused) << command[0];
            EXPECT_EQ(result.status, 2) << command[0];
        }
        EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 1));
        EXPECT_FALSE(FileExists(Path("v.dsk")));
    }
    const RunResult result = Run({"R", "game.dsk", loop});
    EXPECT_EQ(result.err, Start() + kRProgress);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 2));
}

// R and B read a file and write a drive: a disk named as their file means
// the two were swapped, and the file named as the drive would be written.
TEST_F(SlipTest, SwappedParametersWriteNothing)
{
    RequireAvailable(LoopDevicesUnavailable());
    if (IsSkipped() || HasFailure())
        return;
    BackImage('A', 1440, 1);
    TestDisk floppy(Path("floppy.img"), 737280, false);
    ASSERT_TRUE(floppy.ready(false));
    const std::string loop = floppy.loop->path();
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 3));
    const struct {
        std::vector<std::string> command;
        std::string line;
    } cases[] = {
        {{"R", loop, "./game.dsk"}, loop + " is a disk; R writes a disk from an image: veldisk R ./game.dsk " + loop},
        {{"B", loop, "./game.dsk"},
         loop + " is a disk; B writes a disk's boot sector from a file: veldisk B ./game.dsk " + loop},
        {{"R", "A:", "./game.dsk"}, "A: is a disk; R writes a disk from an image: veldisk R ./game.dsk A:"},
        {{"B", "a", "./game.dsk"}, "a is a disk; B writes a disk's boot sector from a file: veldisk B ./game.dsk a"},
    };
    for (const auto& c : cases) {
        const RunResult result = Run(c.command);
        EXPECT_EQ(result.err, Start() + c.line + "\n") << c.command[1];
        EXPECT_EQ(result.status, 2);
    }
    EXPECT_EQ(ReadFileBytes(Path("game.dsk")), DiskPattern(1440, 3));
    EXPECT_EQ(ReadFileBytes(floppy.image), floppy.bytes);
    EXPECT_EQ(ReadFileBytes(Path("drive-A.img")), DiskPattern(1440, 1));
}

// Only a block device or an image file is a disk: a character device, a
// pipe or a folder is refused before it is opened, and nothing is made.
TEST_F(SlipTest, WhatIsNoDiskIsNoDrive)
{
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(Path("folder"));
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 3));
    for (const std::string& drive : {std::string("/dev/null"), std::string("/dev/zero"), Path("fifo"), Path("folder")}) {
        RunResult result = Run({"V", drive, "x.dsk"});
        EXPECT_EQ(result.err, Start() + "Can't open Real disk.\n" + drive + ": not a disk\n");
        EXPECT_EQ(result.status, 2);
        result = Run({"R", "game.dsk", drive});
        EXPECT_EQ(result.err, Start() + "Can't open Real disk.\n" + drive + ": not a disk\n");
        EXPECT_EQ(result.status, 2);
    }
    EXPECT_FALSE(FileExists(Path("x.dsk")));
}

// "-V", typed as Linux programs take options, never leaves a write
// unverified: R is refused before the disk is opened, and the disk stays.
TEST_F(SlipTest, ADashOptionIsRefusedBeforeTheDiskIsWritten)
{
    RequireAvailable(LoopDevicesUnavailable());
    if (IsSkipped() || HasFailure())
        return;
    const std::string image = Path("disk.img");
    WriteFileBytes(image, DiskPattern(1440, 1));
    LoopDevice loop(image);
    ASSERT_TRUE(loop.attached());
    WriteFileBytes(Path("x.dsk"), DiskPattern(1440, 2));
    for (const std::string word : {"-V", "--verify"}) {
        const RunResult result = Run({"R", "x.dsk", loop.path(), word});
        EXPECT_EQ(result.err, kBanner + word + " is not an option; options begin with /: /V\n");
        EXPECT_EQ(result.status, 1);
    }
    EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 1));
}

// A word with a "/" in it is the path of the drive, relative ones too.
TEST_F(SlipTest, RelativePathsAreDrives)
{
    std::filesystem::create_directory(Path("dir"));
    for (const std::string drive : {"./x.img", "dir/x.img"}) {
        WriteFileBytes(Path(drive), DiskPattern(1440, 5));
        RunResult result = Run({"V", drive, "v.dsk"});
        EXPECT_EQ(result.err, Start() + kVProgress) << drive;
        EXPECT_EQ(ReadFileBytes(Path("v.dsk")), DiskPattern(1440, 5));
        result = Run({"S", drive, "s.bsc"});
        EXPECT_EQ(result.err, Start() + kSProgress) << drive;
        EXPECT_EQ(ReadFileBytes(Path("s.bsc")), SectorPattern(0, 5));
    }
}

// Ctrl-C while a slow drive is read or written: the sector in hand is
// finished, the disk released and what it holds told; an image that V was
// writing leaves the earlier one of that name as it was.
class InterruptionTest : public SlipTest {
protected:
    void SetUp() override
    {
        SlipTest::SetUp();
        if (IsSkipped())
            return;
        RequireAvailable(SlowDriveUnavailable());
        if (IsSkipped() || HasFailure())
            return;
        runner.UseSlowDrive(true);
        runner.UseTerminal(true);
        runner.InterruptWhenDrawn("ector 396 of 1440");
    }

    // Runs the command, checks what stays on the screen and returns the
    // sector it was interrupted at.
    int RunInterrupted(const std::vector<std::string>& args, const std::string& progress, int earliest = 396,
                       int step = 9)
    {
        const RunResult result = Run(args);
        EXPECT_EQ(result.status, 130) << result.err;
        const std::string screen = DrawOnTerminal(result.err).text;
        const std::string marker = "Interrupted at sector ";
        const size_t at = screen.find(marker);
        const size_t end = screen.find(".\n", at);
        if (at == std::string::npos || end == std::string::npos) {
            ADD_FAILURE() << screen;
            return -1;
        }
        const int sector = std::stoi(screen.substr(at + marker.size(), end - at - marker.size()));
        EXPECT_EQ(screen.substr(at, end + 2 - at), marker + std::to_string(sector) + ".\n");
        EXPECT_GE(sector, earliest);
        EXPECT_EQ(sector % step, 0) << "a command stops between two track sides";
        EXPECT_LT(sector, 1440);
        EXPECT_EQ(screen.substr(0, at), Start() + progress);
        lastLines = screen.substr(end + 2);
        EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
        return sector;
    }

    std::string lastLines;  // after "Interrupted at sector %d."
};

TEST_F(InterruptionTest, VLeavesTheEarlierImageAsItWas)
{
    BackImage('A', 1440, 1);
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 9));
    RunInterrupted({"V", "A:", "game.dsk"}, kVProgress);
    EXPECT_EQ(lastLines, "");
    EXPECT_EQ(ReadFileBytes(Path("game.dsk")), DiskPattern(1440, 9));
}

TEST_F(InterruptionTest, RTellsWhatTheDiskHolds)
{
    const std::string disk = BackImage('A', 1440, 1);
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 2));
    const int sector = RunInterrupted({"R", "game.dsk", "A:"}, kRProgress);
    EXPECT_EQ(lastLines, "The disk holds the image's sectors 0 to " + std::to_string(sector - 1)
                             + "; the rest is as it was.\n");
    Bytes expected = DiskPattern(1440, 1);
    if (sector > 0)
        std::copy_n(DiskPattern(1440, 2).begin(), sector * 512, expected.begin());
    EXPECT_EQ(ReadFileBytes(disk), expected);
}

// A format stops between two track sides too, and says how far it came;
// the sectors after it are as they were.
TEST_F(InterruptionTest, FTellsHowFarTheFormatCame)
{
    const std::string disk = BackImage('A', 1440, 1);
    const int sector = RunInterrupted({"F", "A:"}, FormatLine("2DD, 9 sectors per track"));
    EXPECT_EQ(lastLines, "Only sectors 0 to " + std::to_string(sector - 1) + " of the disk are formatted; format it again.\n");
    Bytes expected = DiskPattern(1440, 1);
    std::fill_n(expected.begin(), sector * 512, 0xE5);
    EXPECT_EQ(ReadFileBytes(disk), expected);
}

// After the last track side F writes the file system, then reads the disk
// back; a stop in each says what the disk then holds.
TEST_F(InterruptionTest, FTellsWhatTheDiskHoldsAfterTheFormat)
{
    BackImage('A', 1440, 1);
    const std::string format = FormatLine("2DD, 9 sectors per track");
    runner.InterruptWhenDrawn("ector 1431 of 1440");
    RunInterrupted({"F", "A:"}, format, 0, 1);
    EXPECT_EQ(lastLines, "The disk is formatted but its file system is not written; format it again.\n");
    runner.InterruptWhenDrawn("Verifying Real disk...");
    const int sector = RunInterrupted({"F", "A:", "/V"}, format + kFVerifyProgress, 0);
    EXPECT_EQ(lastLines, "The disk is formatted with its file system; the read back stopped at sector "
                             + std::to_string(sector) + ".\n");
}

// A second request ends the program at once: the temporary file goes first,
// and the earlier image stays as it was.
TEST_F(InterruptionTest, ASecondStopLeavesNoTemporaryFile)
{
    BackImage('A', 1440, 1);
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 9));
    runner.InterruptWhenDrawn("ector 396 of 1440", {SIGINT, SIGTERM});
    const RunResult result = Run({"V", "A:", "game.dsk"});
    EXPECT_EQ(result.status, -1) << "SIGTERM ends the program";
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    EXPECT_EQ(ReadFileBytes(Path("game.dsk")), DiskPattern(1440, 9));
}

// V waits to open a pipe that no program reads yet: a stop ends the wait,
// and the command with its line.
TEST_F(InterruptionTest, AStopEndsTheWaitForAPipe)
{
    BackImage('A', 1440, 1);
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    runner.InterruptWhenDrawn("Default Base boot sector file is");
    const RunResult result = Run({"V", "A:", "pipe"});
    EXPECT_EQ(result.status, 130);
    EXPECT_EQ(DrawOnTerminal(result.err).text, Start() + "Interrupted at sector 0.\n");
}

}  // namespace
