// V on worn disks, as a user runs it: the checksums of each media type, a
// map that a later run from another drive fills in, a worn disk served by a
// FUSE file system whose chosen sectors fail (under Wine behind drive A:),
// and, on Linux, loop devices whose disk goes away mid-copy.
#include "drive_fixture.h"
#include "command_output.h"
#include "fuse_mount.h"
#include "../block_devices.h"
#include "worn_disk.h"
#include "../image_layout.h"
#include "../mapfile_reader.h"
#include "../requirements.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The checksum line of an image, from crc32 and sha1sum.
std::string ChecksumLine(const std::string& shown, const std::string& path)
{
    const std::string crc = OutputOf("crc32 '" + path + "'");
    const std::string sha1 = OutputOf("sha1sum '" + path + "'");
    return shown + ": " + std::to_string(std::filesystem::file_size(path)) + " bytes, CRC32 " + Upper(crc.substr(0, 8))
        + ", SHA-1 " + Upper(sha1.substr(0, 40)) + "\n";
}

// A small file system mounted on a folder (as root), which Fill leaves
// with no room for a byte more.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const std::string& folder) : folder_(folder)
    {
        std::filesystem::create_directory(folder);
        mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
    }

    ~SmallFileSystem()
    {
        if (mounted_)
            umount2(folder_.c_str(), MNT_DETACH);
    }

    bool mounted() const { return mounted_; }

    void Fill() const
    {
        std::FILE* filler = std::fopen((folder_ + "/filler").c_str(), "wb");
        const Bytes block(512, 1);
        while (filler != nullptr && std::fwrite(block.data(), 1, block.size(), filler) == block.size()
               && std::fflush(filler) == 0) {
        }
        if (filler != nullptr)
            std::fclose(filler);
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string folder_;
    bool mounted_ = false;
};

class RescueTest : public DriveTest {
protected:
    void SetUp() override
    {
        RequireAvailable(access("/usr/bin/crc32", X_OK) == 0 && access("/usr/bin/sha1sum", X_OK) == 0
                             ? ""
                             : "crc32 (libarchive-zip-perl) and sha1sum are needed");
    }

    // The names in the run's folder, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(RescueTest, HashesOfEachMediaType)
{
    const char* names[] = {"", "2DD, 8 sectors per track: 1280", "1DD, 9 sectors per track: 720",
                           "1DD, 8 sectors per track: 640"};
    for (const NewImageLayout& layout : kNewImageLayouts) {
        const std::string image = Path("drive.img");
        WriteFileBytes(image, DiskOfMediaType(layout.mediaType, 1));
        runner.BackDrive('A', image);
        const std::string told
            = layout.mediaType == 0 ? "" : std::string("The disk is ") + names[layout.mediaType] + " sectors.\n";
        const RunResult result = Run({"V", "A:", "v.dsk", "/H"});
        EXPECT_EQ(result.err, Start() + told + kVProgress + ChecksumLine("v.dsk", Path("v.dsk"))) << layout;
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(ReadFileBytes(Path("v.dsk")), DiskOfMediaType(layout.mediaType, 1)) << layout;
    }
}

// A Windows without CryptoAPI's provider (the first Windows 95; here Wine
// with its RSA provider turned off) has no SHA-1: the line says so.
TEST_F(RescueTest, WithoutSha1TheLineSaysSo)
{
    if (!runner.underWine())
        GTEST_SKIP() << "only a Windows system may lack SHA-1";
    BackImage('A', 1440, 1);
    const RunResult result = Run({"V", "A:", "v.dsk", "/H"}, {{"WINEDLLOVERRIDES", "rsaenh=d"}});
    EXPECT_EQ(result.err, Start() + kVProgress + "v.dsk: 737280 bytes, CRC32 "
                              + Upper(OutputOf("crc32 '" + Path("v.dsk") + "'").substr(0, 8))
                              + "; this system has no SHA-1.\n");
    EXPECT_EQ(result.status, 0);
}

// A map as ddrescue writes one, for an image whose sectors 100, 101 and 700
// were not finished: a comment line longer than any buffer, a non-trimmed
// (*) and a non-scraped (/) area, and a sector of which only a part was
// read. A later run, from another drive or another system, reads those
// three and completes the image.
TEST_F(RescueTest, ALaterRunFillsInWhatTheMapLacks)
{
    const std::string disk = BackImage('A', 1440, 4);
    Bytes worn = ReadFileBytes(disk);
    for (const uint32_t sector : {100u, 101u, 700u})
        std::fill_n(worn.begin() + sector * 512, 512, 0);
    std::copy_n(ReadFileBytes(disk).begin() + 700 * 512, 0x80, worn.begin() + 700 * 512);
    WriteFileBytes(Path("game.dsk"), worn);
    const std::string commandLine
        = "# Command line: ddrescue -d -b512 -r3 /dev/disk/by-id/usb-" + std::string(240, 'x') + " game.dsk game.map";
    ASSERT_GE(commandLine.size(), 300u);
    const std::string map = "# Mapfile. Created by GNU ddrescue version 1.27\n" + commandLine + "\n"
                            "# current_pos  current_status  current_pass\n"
                            "0x00057800     /               1\n"
                            "#      pos        size  status\n"
                            "0x00000000  0x0000C800  +\n"
                            "0x0000C800  0x00000100  *\n"
                            "0x0000C900  0x00000300  /\n"
                            "0x0000CC00  0x0004AC00  +\n"
                            "0x00057800  0x00000080  +\n"
                            "0x00057880  0x00000180  -\n"
                            "0x00057A00  0x0005C600  +\n";
    const Bytes mapBytes(map.begin(), map.end());
    WriteFileBytes(Path("game.map"), mapBytes);

    // Another disk in the drive: refused, nothing changed.
    const std::string other = BackImage('B', 1440, 5);
    RunResult result = Run({"V", "B:", "game.dsk", "/Lgame.map"});
    EXPECT_EQ(result.err,
              Start() + "The disk in the drive is not the disk of game.dsk (sector 99 differs); nothing was changed.\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadFileBytes(Path("game.dsk")), worn);
    EXPECT_EQ(ReadFileBytes(Path("game.map")), mapBytes);

    result = Run({"V", "A:", "game.dsk", "/L", "game.map", "/H"});
    EXPECT_EQ(result.err, Start() + "Reading 3 sectors that game.map does not mark as read...\n"
                              + ChecksumLine("game.dsk", Path("game.dsk")));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("game.dsk")), ReadFileBytes(disk));
    EXPECT_EQ(ReadMapBlocks(Path("game.map")), (std::vector<MapBlock>{{0, 737280, '+'}}));
}

TEST_F(RescueTest, AMistypedRetryCountRefusesTheRun)
{
    BackImage('A', 1440, 1);
    for (const char* value : {"/R0", "/R100", "/Rx"}) {
        const RunResult result = Run({"V", "A:", "disk.dsk", value});
        EXPECT_EQ(result.err, kBanner + std::string("/R takes a number of retries from 1 to 99.\n")) << value;
        EXPECT_EQ(result.status, 2);
        EXPECT_FALSE(FileExists(Path("disk.dsk")));
    }
}

// The map, the image and the drive are three files: a map that would be
// written over the image (by name, hard link or symbolic link), and a value
// of /L or /R that is missing or is itself an option, are refused with one
// line before anything opens.
TEST_F(RescueTest, NamesThatWouldWriteOverAnotherAreRefused)
{
    BackImage('A', 1440, 1);
    const Bytes game = DiskPattern(1440, 9);
    WriteFileBytes(Path("same.dsk"), game);
    struct Case {
        std::vector<std::string> args;
        std::string lines;
    };
    std::vector<Case> cases = {
        {{"V", "A:", "same.dsk", "/Lsame.dsk", "/H"}, Start() + "Map file and Virtual disk file are the same file.\n"},
        {{"V", "A:", "new.dsk", "/Lnew.dsk"}, Start() + "Map file and Virtual disk file are the same file.\n"},
        {{"V", "A:", "new.dsk", "/L", "/H"}, kBanner + std::string("/L takes the name of a map file; /H is an option.\n")},
        {{"V", "A:", "new.dsk", "/L", "/R3"}, kBanner + std::string("/L takes the name of a map file; /R3 is an option.\n")},
        {{"V", "A:", "new.dsk", "/L"}, kBanner + std::string("/L takes the name of a map file, as long as a path may be.\n")},
        {{"V", "A:", "new.dsk", "/R"}, kBanner + std::string("/R takes a number of retries from 1 to 99.\n")},
        // The drive's own image file as the map is not a map.
        {{"V", "A:", "new.dsk", "/Ldrive-A.img"}, Start() + "drive-A.img is not a map of the sectors of an image.\n"},
    };
    if (!runner.underWine()) {
        std::filesystem::create_hard_link(Path("same.dsk"), Path("hard.map"));
        std::filesystem::create_symlink("new.dsk", Path("link.map"));
        cases.push_back({{"V", "A:", "same.dsk", "/Lhard.map"}, Start() + "Map file and Virtual disk file are the same file.\n"});
        cases.push_back({{"V", "A:", "new.dsk", "/Llink.map"}, Start() + "Map file and Virtual disk file are the same file.\n"});
    }
    const std::vector<std::string> before = Names();
    for (const Case& c : cases) {
        const RunResult result = Run(c.args);
        EXPECT_EQ(result.err, c.lines) << c.args[3];
        EXPECT_EQ(result.status, 2) << c.args[3];
        EXPECT_EQ(ReadFileBytes(Path("same.dsk")), game) << c.args[3];
        EXPECT_EQ(Names(), before) << c.args[3];
    }
}

// The map's name is checked before the disk is read, as the image's is.
TEST_F(RescueTest, AMapInAFolderThatIsNotThereReadsNothing)
{
    if (runner.underWine())
        GTEST_SKIP() << "the reason is Linux's words";
    BackImage('A', 1440, 1);
    const RunResult result = Run({"V", "A:", "game.dsk", "/Lnodir/game.map"});
    EXPECT_EQ(result.err, Start() + "Can't open output map file\nnodir/: No such file or directory\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(Names(), std::vector<std::string>{"drive-A.img"});
}

// A map that cannot be written replaces nothing: the image is not put in
// place without it, and both are kept beside the image's name.
TEST_F(RescueTest, AFullDiskAtTheMapReplacesNothingAndKeepsBoth)
{
    if (runner.underWine() || geteuid() != 0)
        GTEST_SKIP() << "needs root on Linux, to mount a small file system";
    BackImage('A', 1440, 1);
    const SmallFileSystem small(Path("small"));
    ASSERT_TRUE(small.mounted());
    small.Fill();
    const RunResult result = Run({"V", "A:", "game.dsk", "/Lsmall/game.map"});
    EXPECT_EQ(result.err, Start() + kVProgress + "Can't write map file.\nsmall/game.map: No space left on device\n"
                              "Nothing was replaced; the new image is game-2.dsk and its map game-2.map.\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadFileBytes(Path("game-2.dsk")), DiskPattern(1440, 1));
    EXPECT_EQ(ReadMapBlocks(Path("game-2.map")), (std::vector<MapBlock>{{0, 737280, '+'}}));
    EXPECT_FALSE(FileExists(Path("game.dsk")));
    EXPECT_EQ(small.Names(), std::vector<std::string>{"filler"});
}

// A map that its user may rewrite but not replace (another user's file in a
// folder with the sticky bit) keeps the image from being replaced too.
TEST_F(RescueTest, AMapThatMayNotBeReplacedKeepsBothBeside)
{
    if (runner.underWine() || geteuid() != 0)
        GTEST_SKIP() << "needs root on Linux, to run the program as another user";
    const std::string disk = BackImage('A', 1440, 1);
    const std::string shared = Path("shared");
    std::filesystem::create_directory(shared);
    Bytes worn = ReadFileBytes(disk);
    std::fill_n(worn.begin() + 700 * 512, 512, 0);
    WriteFileBytes(Path("shared/game.dsk"), worn);
    const std::string map = "# current_pos  current_status  current_pass\n"
                            "0x00000000     +               1\n"
                            "0x00000000  0x00057800  +\n"
                            "0x00057800  0x00000200  -\n"
                            "0x00057A00  0x0005C600  +\n";
    const Bytes mapBytes(map.begin(), map.end());
    WriteFileBytes(Path("shared/game.map"), mapBytes);
    for (const char* name : {"shared/game.dsk", "shared/game.map"})
        ASSERT_EQ(chmod(Path(name).c_str(), 0666), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    runner.RunAs(65534, 65534);
    const RunResult result = Run({"V", "A:", "shared/game.dsk", "/Lshared/game.map"});
    EXPECT_EQ(result.err, Start() + "Reading 1 sector that shared/game.map does not mark as read...\n"
                                    "Can't put the new map file in place of shared/game.map.\n"
                                    "shared/game.map: Operation not permitted\n"
                                    "Nothing was replaced; the new image is shared/game-2.dsk and its map "
                                    "shared/game-2.map.\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadFileBytes(Path("shared/game.dsk")), worn);
    EXPECT_EQ(ReadFileBytes(Path("shared/game.map")), mapBytes);
    EXPECT_EQ(ReadFileBytes(Path("shared/game-2.dsk")), ReadFileBytes(disk));
    EXPECT_EQ(ReadMapBlocks(Path("shared/game-2.map")), (std::vector<MapBlock>{{0, 737280, '+'}}));
}

class WornDiskTest : public RescueTest {
protected:
    void SetUp() override
    {
        RescueTest::SetUp();
        if (IsSkipped())
            return;
        if (runner.underWine() && runner.family() == Family::Windows95)
            GTEST_SKIP() << "Wine's VWIN32 reports the reads of a failing file as done";
        RequireAvailable(FuseUnavailable(VELDISK_WORN_DISK_FS));
        disk = DiskPattern(1440, 6);
        WriteFileBytes(Path("worn.img"), disk);
    }

    // The drive whose disk is the file: its path, or under Wine drive A:
    // backed by it.
    std::string DriveOf(const std::string& file)
    {
        if (!runner.underWine())
            return file;
        runner.BackDrive('A', file);
        return "A:";
    }

    Bytes disk;
};

TEST_F(WornDiskTest, RetriesTheAccountAndTheMapThenALaterRunFromABetterDrive)
{
    RunResult result;
    std::string drive;
    {
        WornDisk worn(Path("worn.img"), Path("mnt"), {"100:2", "101", "700"});
        drive = DriveOf(worn.Path());
        result = Run({"V", drive, "game.dsk", "/R3", "/Lgame.map"});
    }
    EXPECT_EQ(result.err, Start() + kVProgress + "Can't read Real disk sector 100\n"
                              "Can't read Real disk sector 101\n"
                              "Real disk sector 100 read on try 2.\n"
                              "Can't read Real disk sector 700\n"
                              + AccountLine("read", {101, 700})
                              + LaterRunLine(drive, "game.dsk", "game.map", " /R3"));
    EXPECT_EQ(result.status, 2);
    Bytes expected = disk;
    for (const uint32_t sector : {101u, 700u})
        std::fill_n(expected.begin() + sector * 512, 512, 0);
    EXPECT_EQ(ReadFileBytes(Path("game.dsk")), expected);
    EXPECT_EQ(ReadMapBlocks(Path("game.map")), (std::vector<MapBlock>{{0, 0xCA00, '+'},
                                                                      {0xCA00, 0x200, '-'},
                                                                      {0xCC00, 0x4AC00, '+'},
                                                                      {0x57800, 0x200, '-'},
                                                                      {0x57A00, 0x5C600, '+'}}));
    if (!OutputOf("command -v ddrescuelog").empty()) {
        EXPECT_EQ(OutputOf("ddrescuelog -b 512 -l- '" + Path("game.map") + "'"), "101\n700\n");
    }

    // The image file itself as the better drive.
    result = Run({"V", DriveOf(Path("worn.img")), "game.dsk", "/Lgame.map"});
    EXPECT_EQ(result.err, Start() + "Reading 2 sectors that game.map does not mark as read...\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("game.dsk")), disk);
}

TEST_F(WornDiskTest, ADriveThatGoesAwayReplacesNothing)
{
    const Bytes better = DiskPattern(1440, 7);
    WriteFileBytes(Path("game.dsk"), better);
    WornDisk worn(Path("worn.img"), Path("mnt"), {"gone@441"});
    const RunResult result = Run({"V", DriveOf(worn.Path()), "game.dsk"});
    EXPECT_EQ(result.err, Start() + kVProgress + "The disk went away at sector 441.\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadFileBytes(Path("game.dsk")), better);
    EXPECT_EQ(Names(), (std::vector<std::string>{"game.dsk", "mnt", "worn.img"}));
}

// A later run whose map cannot be rewritten (its file system is full)
// replaces nothing: the next run still knows which of the image's sectors
// were read, and none of them is ever written over with zeros, though the
// sector read in the second run fails again in the third.
TEST_F(WornDiskTest, AMapThatCannotBeRewrittenKeepsTheImageFromMovingWithoutIt)
{
    if (runner.underWine() || geteuid() != 0)
        GTEST_SKIP() << "needs root on Linux, to mount a small file system";
    const SmallFileSystem small(Path("small"));
    ASSERT_TRUE(small.mounted());
    const std::string drive = Path("mnt") + "/disk";
    const auto run = [&](const std::vector<std::string>& faults, const std::vector<std::string>& args) {
        WornDisk worn(Path("worn.img"), Path("mnt"), faults);
        return Run(args);
    };
    RunResult result = run({"100", "101", "700"}, {"V", drive, "game.dsk", "/Lsmall/game.map"});
    EXPECT_EQ(result.status, 2);
    const Bytes firstImage = ReadFileBytes(Path("game.dsk"));
    const Bytes firstMap = ReadFileBytes(Path("small/game.map"));
    small.Fill();
    result = run({"100", "700"}, {"V", drive, "game.dsk", "/Lsmall/game.map"});
    EXPECT_EQ(result.err, Start() + "Reading 3 sectors that small/game.map does not mark as read...\n"
                              + ReadFailures(100, 100) + ReadFailures(700, 700) + AccountLine("read", {100, 700})
                              + "Can't write map file.\nsmall/game.map: No space left on device\n"
                                "Nothing was replaced; the new image is game-2.dsk and its map game-2.map.\n"
                              + LaterRunLine(drive, "game-2.dsk", "game-2.map"));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadFileBytes(Path("game.dsk")), firstImage);
    EXPECT_EQ(ReadFileBytes(Path("small/game.map")), firstMap);
    // The command that the last line gives, with sector 101 failing again.
    result = run({"100", "101", "700"}, {"V", drive, "game-2.dsk", "/Lgame-2.map"});
    EXPECT_EQ(result.err, Start() + "Reading 2 sectors that game-2.map does not mark as read...\n"
                              + ReadFailures(100, 100) + ReadFailures(700, 700) + AccountLine("read", {100, 700})
                              + LaterRunLine(drive, "game-2.dsk", "game-2.map"));
    EXPECT_EQ(result.status, 2);
    Bytes expected = disk;
    for (const uint32_t sector : {100u, 700u})
        std::fill_n(expected.begin() + sector * 512, 512, 0);
    EXPECT_EQ(ReadFileBytes(Path("game-2.dsk")), expected);
    EXPECT_EQ(ReadMapBlocks(Path("game-2.map")),
              (std::vector<MapBlock>{{0, 100 * 512, '+'}, {100 * 512, 512, '-'}, {101 * 512, 599 * 512, '+'},
                                     {700 * 512, 512, '-'}, {701 * 512, 739 * 512, '+'}}));
}

// Two Ctrl-C during one slow device call are two requests: the second ends
// the program at once, its temporary files (the image's and the map's)
// removed first.
TEST_F(WornDiskTest, TwoStopsOfOneKindDuringOneCallEndAtOnce)
{
    if (runner.underWine())
        GTEST_SKIP() << "a signal is no Ctrl-C to a Windows program";
    WornDisk worn(Path("worn.img"), Path("mnt"), {"slow@400"});
    runner.UseTerminal(true);
    runner.InterruptWhenDrawn("ector 396 of 1440", {SIGINT, SIGINT}, 300);
    for (const auto& args : {std::vector<std::string>{"V", worn.Path(), "game.dsk"},
                             std::vector<std::string>{"V", worn.Path(), "game.dsk", "/Lgame.map"}}) {
        const RunResult result = Run(args);
        EXPECT_EQ(result.status, -1) << "SIGINT ends the program";
        EXPECT_EQ(Names(), (std::vector<std::string>{"mnt", "worn.img"})) << args.size();
    }
}

// An image with sectors that could not be read, without /L, gets its map
// all the same; beside an existing image both take free names, which the
// checksums and the last line give.
TEST_F(WornDiskTest, AnImageWithUnreadSectorsAlwaysHasAMap)
{
    const Bytes better = DiskPattern(1440, 7);
    WriteFileBytes(Path("game.dsk"), better);
    WornDisk worn(Path("worn.img"), Path("mnt"), {"700"});
    const std::string drive = DriveOf(worn.Path());
    const RunResult result = Run({"V", drive, "game.dsk", "/H"});
    EXPECT_EQ(result.err, Start() + kVProgress + ReadFailures(700, 700) + AccountLine("read", {700})
                              + "game.dsk is kept as it was; the new image is game-2.dsk and its map game-2.map.\n"
                              + ChecksumLine("game-2.dsk", Path("game-2.dsk"))
                              + LaterRunLine(drive, "game-2.dsk", "game-2.map"));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadFileBytes(Path("game.dsk")), better);
    EXPECT_EQ(ReadMapBlocks(Path("game-2.map")),
              (std::vector<MapBlock>{{0, 700 * 512, '+'}, {700 * 512, 512, '-'}, {701 * 512, 739 * 512, '+'}}));
}

// A loop device over the worn disk's file: the kernel's own block device,
// as a USB drive is. When the daemon dies, its reads fail with EIO, as a bad
// sector's do: only the drive, asked, tells that the disk is gone.
TEST_F(WornDiskTest, ADiskWhoseDaemonDiesUnderALoopDeviceWentAway)
{
    if (runner.underWine())
        GTEST_SKIP() << "loop devices belong to the Linux program";
    RequireAvailable(LoopDevicesUnavailable());
    WornDisk worn(Path("worn.img"), Path("mnt"), {"gone@441"});
    const LoopDevice loop(worn.Path());
    ASSERT_TRUE(loop.attached());
    const RunResult result = Run({"V", loop.path(), "game.dsk", "/R3", "/Lgame.map"});
    EXPECT_EQ(result.err, Start() + kVProgress + "The disk went away at sector 441.\n"
                              + LaterRunLine(loop.path(), "game.dsk", "game.map", " /R3"));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadMapBlocks(Path("game.map")), (std::vector<MapBlock>{{0, 441 * 512, '+'}, {441 * 512, 999 * 512, '?'}}));
}

// The program under strace, which stops it after its transfer number
// `transfer` (pread or pwrite) on the device; the removal runs while it is
// stopped (strace's log says so), and then it goes on.
RunResult RunRemovingDisk(const std::string& cwd, const std::string& device, int transfer,
                          const std::function<void()>& removal, const std::vector<std::string>& args)
{
    const char* program = std::getenv("VLDK_TEST_PROGRAM");
    const std::string errPath = cwd + "/.stderr";
    const std::string tracePath = cwd + "/.trace";
    std::vector<std::string> words = {"strace", "-o", tracePath, "-P", device, "-e", "trace=pread64,pwrite64",
                                      "-e", "inject=pread64,pwrite64:signal=SIGSTOP:when=" + std::to_string(transfer),
                                      program != nullptr ? program : VELDISK_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::filesystem::remove(tracePath);
    const pid_t tracer = fork();
    if (tracer == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int out = open("/dev/null", O_WRONLY);
        if (err < 0 || out < 0 || chdir(cwd.c_str()) != 0)
            _exit(127);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        ExecWords(words);
    }
    bool stopped = false;
    for (int tries = 0; tries < 20000 && !stopped; ++tries) {
        std::ifstream trace(tracePath);
        const std::string log((std::istreambuf_iterator<char>(trace)), std::istreambuf_iterator<char>());
        stopped = log.find("--- stopped by SIGSTOP ---") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(stopped) << "strace did not stop the program";
    removal();
    std::ifstream children("/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer) + "/children");
    pid_t child = -1;
    if (children >> child)
        kill(child, SIGCONT);
    int status = 0;
    waitpid(tracer, &status, 0);
    RunResult result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errPath);
    result.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    return result;
}

// A loop device whose file shrinks while V or R works through it: its reads
// fail with EIO, or, once its capacity is read again (losetup -c), move 0
// bytes. Either way one line tells where the disk went away, at the track
// side after the last that moved.
class DiskRemovalTest : public DriveTest {
protected:
    void SetUp() override
    {
        if (runner.underWine())
            GTEST_SKIP() << "loop devices belong to the Linux program";
        RequireAvailable(LoopDevicesUnavailable());
        RequireAvailable(SlowDriveUnavailable());
    }
};

TEST_F(DiskRemovalTest, ALoopDeviceWhoseFileShrinksWentAway)
{
    struct Case {
        bool reread;  // losetup -c
        const char* command;
        int transfer;  // V reads sector 0 alone first
        std::string printed;
    } cases[] = {
        {false, "V", 50, std::string(kVProgress) + "The disk went away at sector 441.\n"},
        {true, "V", 50, std::string(kVProgress) + "The disk went away at sector 441.\n"},
        {true, "R", 49, std::string(kRProgress) + "The disk went away at sector 441.\n"
                            "The disk holds the image's sectors 0 to 440; the rest is as it was.\n"},
    };
    for (const Case& c : cases) {
        const std::string image = Path("disk.img");
        WriteFileBytes(image, DiskPattern(1440, 3));
        WriteFileBytes(Path("in.dsk"), DiskPattern(1440, 4));
        const LoopDevice loop(image);
        ASSERT_TRUE(loop.attached());
        const auto removal = [&] {
            std::filesystem::resize_file(image, 0);
            if (c.reread) {
                EXPECT_EQ(std::system(("losetup -c " + loop.path()).c_str()), 0);
            }
        };
        const std::vector<std::string> args
            = std::string(c.command) == "V" ? std::vector<std::string>{"V", loop.path(), "game.dsk"}
                                            : std::vector<std::string>{"R", "in.dsk", loop.path()};
        const RunResult result = RunRemovingDisk(dir.path(), loop.path(), c.transfer, removal, args);
        EXPECT_EQ(result.err, Start() + c.printed) << c.command << c.reread;
        EXPECT_EQ(result.status, 2) << c.command << c.reread;
        EXPECT_FALSE(FileExists(Path("game.dsk")));
    }
}

}  // namespace
