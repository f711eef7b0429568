// Every failure of a file is followed by a line that names the file and says
// why, in the system's words on Linux or with the size of a file too short.
#include "drive_fixture.h"
#include "../image_layout.h"

#include <filesystem>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileFailureTest : public DriveTest {
protected:
    void SetUp() override
    {
        if (runner.underWine())
            GTEST_SKIP() << "the reasons are Linux's words; Wine's are tested in DriverTest";
    }
};

// Run as a user, not root, whom permissions do not stop.
TEST_F(FileFailureTest, EachSaysWhichFileAndWhy)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to run the program as another user";
    BackImage('A', 1440, 1);
    CopyBaseBootSector();
    WriteFileBytes(Path("tiny.bsc"), Bytes(100, 1));
    WriteFileBytes(Path("locked.bsc"), Bytes(512, 2));
    ASSERT_EQ(chmod(Path("locked.bsc").c_str(), 0), 0);
    WriteFileBytes(Path("kept.dsk"), Bytes(512, 3));
    ASSERT_EQ(chmod(Path("kept.dsk").c_str(), 0444), 0);
    std::filesystem::create_directory(Path("folder"));
    std::filesystem::create_directory(Path("closed"));
    ASSERT_EQ(chmod(Path("closed").c_str(), 0555), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    runner.RunAs(65534, 65534);
    const std::string openInput = "Can't open input Virtual disk file\n";
    const std::string openOutput = "Can't open output Virtual disk file\n";
    const std::string read = "Can't read Virtual disk file.\n";
    const std::string write = "Can't write Virtual disk file.\n";
    const std::string n = MediaTypeLine(0);
    const struct {
        std::vector<std::string> args;
        std::string lines;
    } cases[] = {
        {{"N", "missing.bsc", "new.dsk"}, n + openInput + "missing.bsc: No such file or directory\n"},
        {{"N", "folder", "new.dsk"}, n + kNProgress + read + "folder: Is a directory\n"},
        {{"N", "locked.bsc", "new.dsk"}, n + openInput + "locked.bsc: Permission denied\n"},
        {{"N", "tiny.bsc", "new.dsk"}, n + kNProgress + read + "tiny.bsc: 100 bytes, shorter than one 512-byte sector\n"},
        {{"N", "default.bsc", "/dev/full"}, n + kNProgress + write + "/dev/full: No space left on device\n"},
        {{"N", "default.bsc", "closed/new.dsk"}, n + openOutput + "closed/: Permission denied\n"},
        {{"V", "A:", "nowhere/new.dsk"}, openOutput + "nowhere/: No such file or directory\n"},
        {{"V", "A:", "folder"}, openOutput + "folder: Is a directory\n"},
        {{"S", "A:", "kept.dsk"}, openOutput + "kept.dsk: Permission denied\n"},
        {{"R", "missing.dsk", "A:"}, openInput + "missing.dsk: No such file or directory\n"},
        {{"B", "tiny.bsc", "A:"}, kBProgress + read + "tiny.bsc: 100 bytes, shorter than one 512-byte sector\n"},
    };
    for (const auto& c : cases) {
        const RunResult result = Run(c.args);
        EXPECT_EQ(result.err, Start() + c.lines) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(result.status, 2);
    }
    EXPECT_FALSE(FileExists(Path("new.dsk")));
    EXPECT_EQ(ReadFileBytes(Path("kept.dsk")), Bytes(512, 3)) << "a file its user may not write is not replaced";
}

// A full file system will not get emptier: V stops at its first failed
// write, before the end of the disk (past which a smaller disk would fail),
// and leaves nothing on it.
TEST_F(FileFailureTest, VStopsOnAFullFileSystem)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to mount a small file system";
    // Of no MSX type's size: V would read past its end, and fail there, if
    // it went on after the failed write.
    BackImage('A', 700, 1);
    const std::string small = Path("small");
    std::filesystem::create_directory(small);
    ASSERT_EQ(mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k"), 0);
    const RunResult result = Run({"V", "A:", "small/game.dsk"});
    EXPECT_EQ(result.err, Start() + kVProgress + "Can't write Virtual disk file.\n"
                              + "small/game.dsk: No space left on device\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(std::filesystem::is_empty(small)) << "the unfinished image is removed";
    umount2(small.c_str(), MNT_DETACH);
}

}  // namespace
