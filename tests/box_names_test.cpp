// The names of a box of disks: the images that a pattern numbers, the first
// free number, and the log's name; and the log's lines.
#include "test_files.h"
#include "../src/box/box_log.h"
#include "../src/box/box_names.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
    std::string pattern;
    int number;
    std::string image;
    std::string log;
};

TEST(BoxNames, ImagesAndLogs)
{
    const NameCase cases[] = {
        {"box-##.dsk", 1, "box-01.dsk", "box.log"},
        {"box.dsk", 2, "box-02.dsk", "box.log"},
        {"box_###.dsk", 7, "box_007.dsk", "box.log"},
        {"game #.dsk", 12, "game 12.dsk", "game.log"},
        {"##side.dsk", 3, "03side.dsk", "side.log"},
        {"box", 1, "box-01", "box.log"},
        {"my.disks/box", 1, "my.disks/box-01", "my.disks/box.log"},
        {"my.disks/box-#.img", 100, "my.disks/box-100.img", "my.disks/box.log"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(NumberedName(c.pattern, c.number), c.image) << c.pattern;
        EXPECT_EQ(LogNameOf(c.pattern), c.log) << c.pattern;
    }
}

// A run goes on after the last image, or the last map, that exists.
TEST(BoxNames, FirstFreeNumber)
{
    TempDir dir;
    const std::string images = dir / "box-##.dsk";
    const std::string maps = dir / "box-##.map";
    EXPECT_EQ(FirstFreeNumber(images, maps), 1);
    WriteFileBytes(dir / "box-01.dsk", {});
    WriteFileBytes(dir / "box-02.dsk", {});
    EXPECT_EQ(FirstFreeNumber(images, ""), 3);
    WriteFileBytes(dir / "box-03.map", {});
    EXPECT_EQ(FirstFreeNumber(images, maps), 4);
    EXPECT_EQ(FirstFreeNumber(images, ""), 3);
}

// A header once, then one line a disk of nine fields, the time first,
// however the names are spelt: a tab or a line break in one is a space.
TEST(BoxLog, OneLineOfNineFieldsADisk)
{
    TempDir dir;
    const std::string log = dir / "box.log";
    const std::string sha1(40, 'A');
    const ImageIdentity identity{737280, "AD05B206", sha1};
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(AppendBoxLog(log, {"box\t01.dsk", "2DD", 1440, 0, identity, "/dev/fd0", ""}));
    EXPECT_TRUE(AppendBoxLog(log, {"box\n02.dsk", "2DD", 1440, 2, identity, "A:", "Xak\t(1989).dsk\r"}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    const std::vector<std::string> lines = LinesOf(log);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "time\timage\tdisk type\tsectors\tnot read\tCRC32\tSHA-1\tdrive\tlisted as");
    const std::string disks[] = {"\tbox 01.dsk\t2DD\t1440\t0\tAD05B206\t" + sha1 + "\t/dev/fd0\t",
                                 "\tbox 02.dsk\t2DD\t1440\t2\tAD05B206\t" + sha1 + "\tA:\tXak (1989).dsk "};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(IsUtcTime(lines[i + 1].substr(0, 20))) << lines[i + 1];
        EXPECT_EQ(lines[i + 1].substr(20), disks[i]);
    }
}

}  // namespace
