// Disks of each MSX media type: which type a boot sector describes, and where
// each sector of a type lies on a drive that numbers its disk otherwise.
#include "command_fixture.h"
#include "image_layout.h"
#include "progress_lines.h"

#include "../src/image/commands.h"
#include "../src/image/media_type.h"
#include "../src/sector/disk_numbering.h"

namespace {

// Sector n of a type with H heads and S sectors per track lies at cylinder
// n / (H·S), head (n / S) mod H, sector n mod S + 1: in a numbering of Hd
// heads and Sd sectors, at cylinder·Hd·Sd + head·Sd + sector - 1.
TEST(DiskNumbering, EachTypeOnEachNumbering)
{
    const struct {
        DiskNumbering media;
        DiskNumbering drive;  // heads 0: numbered as the type
        std::vector<std::pair<DWORD, DWORD>> sectors;  // the type's, the drive's
    } cases[] = {
        {{2, 9}, {2, 9}, {{0, 0}, {9, 9}, {17, 17}, {1439, 1439}}},
        {{1, 9}, {2, 9}, {{0, 0}, {8, 8}, {9, 18}, {17, 26}, {719, 1430}}},
        {{1, 8}, {2, 9}, {{0, 0}, {7, 7}, {8, 18}, {639, 1429}}},
        {{2, 8}, {2, 9}, {{0, 0}, {7, 7}, {8, 9}, {15, 16}, {16, 18}, {1279, 1438}}},
        {{1, 8}, {2, 8}, {{0, 0}, {8, 16}, {639, 1271}}},
        {{2, 8}, {2, 8}, {{0, 0}, {1279, 1279}}},
        {{1, 9}, {1, 9}, {{9, 9}, {719, 719}}},
        {{1, 9}, {}, {{9, 9}, {719, 719}}},
    };
    for (const auto& c : cases) {
        g_mediaNumbering = c.media;
        g_driveNumbering = c.drive;
        for (const auto& [sector, driveSector] : c.sectors)
            EXPECT_EQ(DriveSector(sector), driveSector) << c.media.heads << "x" << c.media.sectorsPerTrack << " on "
                                                        << c.drive.heads << "x" << c.drive.sectorsPerTrack;
    }
    g_mediaNumbering = {};
    g_driveNumbering = {};
}

TEST(DiskNumbering, OfTheFourSizes)
{
    const std::pair<int64_t, DiskNumbering> cases[] = {
        {1440, {2, 9}}, {1280, {2, 8}}, {720, {1, 9}}, {640, {1, 8}}, {2880, {}}, {1441, {}}, {0, {}}};
    for (const auto& [sectors, numbering] : cases) {
        EXPECT_EQ(NumberingOfSectors(sectors).heads, numbering.heads) << sectors;
        EXPECT_EQ(NumberingOfSectors(sectors).sectorsPerTrack, numbering.sectorsPerTrack) << sectors;
    }
}

Bytes ShippedBootSector(const char* file) { return ReadFileBytes(std::string(VELDISK_SOURCE_DIR "/") + file); }

// V copies the type that the disk's boot sector describes, when its media
// byte and its total sectors, sectors per track and heads agree; else, and
// when sector 0 cannot be read, a whole 720 KB disk; a type given to it wins.
class VMediaType : public CommandTest {};

TEST_F(VMediaType, FromTheBootSectorOrAsGiven)
{
    Bytes mismatched = ShippedBootSector("1dd9.bsc");
    mismatched[0x18] = 8;  // a 1DD boot sector that says 8 sectors per track
    const struct {
        const char* what;
        Bytes bootSector;
        bool unreadable;
        int given;
        int sectors;
        std::string told;
    } cases[] = {
        {"default.bsc", ShippedBootSector("default.bsc"), false, -1, 1440, ""},
        {"2dd8.bsc", ShippedBootSector("2dd8.bsc"), false, -1, 1280, "The disk is 2DD, 8 sectors per track: 1280 sectors.\n"},
        {"1dd9.bsc", ShippedBootSector("1dd9.bsc"), false, -1, 720, "The disk is 1DD, 9 sectors per track: 720 sectors.\n"},
        {"1dd8.bsc", ShippedBootSector("1dd8.bsc"), false, -1, 640, "The disk is 1DD, 8 sectors per track: 640 sectors.\n"},
        {"zeros", Bytes(512, 0), false, -1, 1440, ""},
        {"disagreeing fields", mismatched, false, -1, 1440, ""},
        {"unreadable sector 0", ShippedBootSector("1dd9.bsc"), true, -1, 1440, "Can't read Real disk sector 0\n"},
        {"/M19 over a 2DD disk", ShippedBootSector("default.bsc"), false, 2, 720,
         "The disk is 1DD, 9 sectors per track: 720 sectors.\n"},
        {"/M29 over a 1DD disk", ShippedBootSector("1dd9.bsc"), false, 0, 1440, ""},
    };
    for (const auto& c : cases) {
        device = FakeSectorDevice();
        std::copy(c.bootSector.begin(), c.bootSector.end(), device.disk.begin());
        if (c.unreadable)
            device.unreadable.insert(0);
        // An image with a sector that could not be read takes the place of no file.
        std::filesystem::remove(Path("disk.dsk"));
        Run([&] { return CopyDiskToImage("A:", Path("disk.dsk").c_str(), c.given); });
        const std::string told = c.unreadable ? "" : c.told;
        const std::string failed = c.unreadable ? c.told + AccountLine("read", {0}) : "";
        EXPECT_EQ(printed, told + kVProgress + failed) << c.what;
        EXPECT_EQ(ReadFileBytes(Path("disk.dsk")).size(), c.sectors * 512u) << c.what;
    }
}

// M without /M on its command line makes the image of the type of the disk.
TEST_F(VMediaType, MTakesTheTypeOfTheDisk)
{
    const Bytes boot = ShippedBootSector("1dd9.bsc");
    std::copy(boot.begin(), boot.end(), device.disk.begin());
    EXPECT_TRUE(Run([&] { return MakeImageFromDisk("A:", Path("new.dsk").c_str(), 0, true); }));
    EXPECT_EQ(printed, std::string(kMProgress) + "The disk is 1DD, 9 sectors per track: 720 sectors.\n");
    EXPECT_EQ(ReadFileBytes(Path("new.dsk")), ExpectedNewImage(boot, kNewImageLayouts[2]));
    EXPECT_TRUE(Run([&] { return MakeImageFromDisk("A:", Path("new.dsk").c_str(), 0, false); }));
    EXPECT_EQ(printed, kMProgress + MediaMismatchLine(boot, 0));
    EXPECT_EQ(ReadFileBytes(Path("new.dsk")), ExpectedNewImage(boot, kNewImageLayouts[0]));
}

}  // namespace
