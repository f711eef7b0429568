// V on worn disks, as a user runs it: the checksums of each media type, a
// map that a later run from another drive fills in, and, on Linux, a worn
// disk served by a FUSE file system whose chosen sectors fail.
#include "drive_fixture.h"
#include "command_output.h"
#include "worn_disk.h"
#include "../image_layout.h"
#include "../mapfile_reader.h"
#include "../requirements.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include <sys/stat.h>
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

class RescueTest : public DriveTest {
protected:
    void SetUp() override
    {
        RequireAvailable(access("/usr/bin/crc32", X_OK) == 0 && access("/usr/bin/sha1sum", X_OK) == 0
                             ? ""
                             : "crc32 (libarchive-zip-perl) and sha1sum are needed");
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
// could not be read: a later run, from another drive or another system,
// reads those three alone and completes the image.
TEST_F(RescueTest, ALaterRunFillsInWhatTheMapLacks)
{
    const std::string disk = BackImage('A', 1440, 4);
    Bytes worn = ReadFileBytes(disk);
    for (const uint32_t sector : {100u, 101u, 700u})
        std::fill_n(worn.begin() + sector * 512, 512, 0);
    WriteFileBytes(Path("game.dsk"), worn);
    const std::string map = "# Mapfile. Created by GNU ddrescue version 1.27\n"
                            "# Command line: ddrescue -r3 /dev/sdb game.dsk game.map\n"
                            "# current_pos  current_status  current_pass\n"
                            "0x00057800     +               1\n"
                            "#      pos        size  status\n"
                            "0x00000000  0x0000C800  +\n"
                            "0x0000C800  0x00000400  -\n"
                            "0x0000CC00  0x0004AC00  +\n"
                            "0x00057800  0x00000200  -\n"
                            "0x00057A00  0x0005C600  +\n";
    const Bytes mapBytes(map.begin(), map.end());
    WriteFileBytes(Path("game.map"), mapBytes);

    // Another disk in the drive: refused, nothing changed.
    const std::string other = BackImage('B', 1440, 5);
    RunResult result = Run({"V", "B:", "game.dsk", "/Lgame.map"});
    EXPECT_EQ(result.err, Start() + "The disk in the drive is not the disk of game.dsk; nothing was changed.\n");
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

class WornDiskTest : public RescueTest {
protected:
    void SetUp() override
    {
        RescueTest::SetUp();
        if (IsSkipped())
            return;
        if (runner.underWine())
            GTEST_SKIP() << "the worn disk is a Linux file system";
        RequireAvailable(FuseUnavailable(VELDISK_WORN_DISK_FS));
        disk = DiskPattern(1440, 6);
        WriteFileBytes(Path("worn.img"), disk);
    }

    Bytes disk;
};

TEST_F(WornDiskTest, RetriesTheAccountAndTheMapThenALaterRunFromABetterDrive)
{
    RunResult result;
    {
        WornDisk worn(Path("worn.img"), Path("mnt"), {"100:2", "101", "700"});
        result = Run({"V", worn.Path(), "game.dsk", "/R3", "/Lgame.map"});
    }
    EXPECT_EQ(result.err, Start() + kVProgress + "Can't read Real disk sector 100\n"
                              "Can't read Real disk sector 101\n"
                              "Real disk sector 100 read on try 2.\n"
                              "Can't read Real disk sector 700\n"
                              + AccountLine("read", {101, 700}));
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
    result = Run({"V", Path("worn.img"), "game.dsk", "/Lgame.map"});
    EXPECT_EQ(result.err, Start() + "Reading 2 sectors that game.map does not mark as read...\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("game.dsk")), disk);
}

TEST_F(WornDiskTest, ADriveThatGoesAwayReplacesNothing)
{
    const Bytes better = DiskPattern(1440, 7);
    WriteFileBytes(Path("game.dsk"), better);
    WornDisk worn(Path("worn.img"), Path("mnt"), {"gone@441"});
    const RunResult result = Run({"V", worn.Path(), "game.dsk"});
    EXPECT_EQ(result.err, Start() + kVProgress + "The disk went away at sector 441.\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadFileBytes(Path("game.dsk")), better);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"game.dsk", "mnt", "worn.img"}));
}

}  // namespace
