// The names of a box of disks: the images that a pattern numbers, the first
// free number, and the log's name.
#include "test_files.h"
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

}  // namespace
