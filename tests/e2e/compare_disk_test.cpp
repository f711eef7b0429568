// C: whether a disk holds an image, as a user runs it; nothing is written,
// to the disk or to the image.
#include "drive_fixture.h"
#include "worn_disk.h"
#include "../image_layout.h"
#include "../requirements.h"

#include <sys/stat.h>

namespace {

// The line C prints before it compares; every expected output below puts it after the start lines
// and any line naming the image's type.
constexpr char kCProgress[] = "Comparing Real disk with virtual disk file...\n";

// The bytes and the time of last change of a file.
struct Kept {
    Bytes bytes;
    struct timespec changed;
};

Kept KeptOf(const std::string& path)
{
    struct stat status {};
    stat(path.c_str(), &status);
    return {ReadFileBytes(path), status.st_mtim};
}

void ExpectUnchanged(const std::string& path, const Kept& before)
{
    const Kept after = KeptOf(path);
    EXPECT_EQ(after.bytes, before.bytes) << path;
    EXPECT_EQ(after.changed.tv_sec, before.changed.tv_sec) << path;
    EXPECT_EQ(after.changed.tv_nsec, before.changed.tv_nsec) << path;
}

class CompareDiskTest : public DriveTest {};

TEST_F(CompareDiskTest, ADiskOfEachMediaTypeThatHoldsItsImage)
{
    // Indexed by media type: type 0, the full 2DD disk of 9 sectors a track, gets no line, so its
    // entry is empty.
    const char* told[] = {"", "The image is 2DD, 8 sectors per track: 1280 sectors.\n",
                          "The image is 1DD, 9 sectors per track: 720 sectors.\n",
                          "The image is 1DD, 8 sectors per track: 640 sectors.\n"};
    for (int type = 0; type < 4; ++type) {
        const Bytes disk = DiskOfMediaType(type, 9);
        WriteFileBytes(Path("game.dsk"), disk);
        // The drive is backed with one sector and then overwritten with the whole disk; only the
        // bytes written next count.
        const std::string drive = BackImage('A', 1, 0);
        WriteFileBytes(drive, disk);
        const Kept driveBefore = KeptOf(drive);
        const Kept imageBefore = KeptOf(Path("game.dsk"));
        const RunResult result = Run({"C", "A:", "game.dsk"});
        EXPECT_EQ(result.err, Start() + told[type] + kCProgress + "The disk holds game.dsk.\n") << type;
        EXPECT_EQ(result.status, 0);
        ExpectUnchanged(drive, driveBefore);
        ExpectUnchanged(Path("game.dsk"), imageBefore);
    }
}

TEST_F(CompareDiskTest, TwoChangedSectorsAreAccountedFor)
{
    const std::string drive = BackImage('A', 1440, 5);
    Bytes image = ReadFileBytes(drive);
    // With 9 sectors a track and 2 sides, sector 12 is 12 / 18 = track 0, remainder 12 ≥ 9 so side
    // 1, and 12 - 9 + 1 = sector 4; sector 700 is track 38, remainder 16, side 1, sector 8.
    image[12 * 512 + 7] ^= 0xFF;
    image[700 * 512] ^= 0x01;
    WriteFileBytes(Path("game.dsk"), image);
    const Kept driveBefore = KeptOf(drive);
    const RunResult result = Run({"C", "A:", "game.dsk"});
    EXPECT_EQ(result.err, Start() + kCProgress
                              + "2 sectors differ: 12 (track 0 side 1 sector 4), 700 (track 38 side 1 sector 8).\n");
    // Differing sectors give status 2, as a refused image does below.
    EXPECT_EQ(result.status, 2);
    ExpectUnchanged(drive, driveBefore);
}

TEST_F(CompareDiskTest, AnImageOfNoDiskSizeIsRefused)
{
    BackImage('A', 1440, 5);
    WriteFileBytes(Path("game.dsk"), Bytes(1000, 0));
    const RunResult result = Run({"C", "A:", "game.dsk"});
    EXPECT_EQ(result.err, Start() + "game.dsk is 1000 bytes: the size of no disk that C compares.\n");
    EXPECT_EQ(result.status, 2);
}

TEST_F(CompareDiskTest, AnUnreadableSectorIsCountedApart)
{
    if (runner.underWine())
        GTEST_SKIP() << "the worn disk is a Linux file system";
    RequireAvailable(FuseUnavailable(VELDISK_WORN_DISK_FS));
    const Bytes disk = DiskPattern(1440, 6);
    WriteFileBytes(Path("worn.img"), disk);
    Bytes image = disk;
    // Sector 100 is track 5, remainder 10: side 1, sector 2, and it differs while sector 700
    // cannot be read, so each is listed on its own line.
    image[100 * 512] ^= 0x01;
    WriteFileBytes(Path("game.dsk"), image);
    const Kept before = KeptOf(Path("worn.img"));
    RunResult result;
    {
        WornDisk worn(Path("worn.img"), Path("mnt"), {"700"});
        result = Run({"C", worn.Path(), "game.dsk", "/R2"});
    }
    EXPECT_EQ(result.err, Start() + kCProgress + "Can't read Real disk sector 700\n"
                              + "1 sector differs: 100 (track 5 side 1 sector 2).\n"
                              + "1 sector could not be read: 700 (track 38 side 1 sector 8).\n");
    EXPECT_EQ(result.status, 2);
    ExpectUnchanged(Path("worn.img"), before);
}

}  // namespace
