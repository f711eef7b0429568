// Disks of each MSX media type: which type a boot sector describes, and where
// each sector of a type lies on a drive that numbers its disk otherwise.
#include "command_fixture.h"
#include "image_layout.h"
#include "progress_lines.h"

#include "../src/commands/commands.h"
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
        {1440, {2, 9}}, {1280, {2, 8}}, {720, {1, 9}}, {640, {1, 8}}, {2880, {2, 18}}, {5760, {}}, {1441, {}}, {0, {}}};
    for (const auto& [sectors, numbering] : cases) {
        EXPECT_EQ(NumberingOfSectors(sectors).heads, numbering.heads) << sectors;
        EXPECT_EQ(NumberingOfSectors(sectors).sectorsPerTrack, numbering.sectorsPerTrack) << sectors;
    }
}

Bytes ShippedBootSector(const char* file) { return ReadFileBytes(std::string(VELDISK_SOURCE_DIR "/") + file); }

// V copies the type that the disk's boot sector describes, when its media
// byte and its total sectors, sectors per track and heads agree, the FAT's
// media byte agrees too and the drive holds that many sectors; else the type
// of the drive's size, or a whole 720 KB disk. A type given to it wins, with
// a line when the boot sector describes another.
class VMediaType : public CommandTest {};

// The boot sector of a 1.44 MB disk: media F0, 2880 sectors, 18 a track, 2 sides.
Bytes HighDensityBootSector()
{
    Bytes boot = ShippedBootSector("default.bsc");
    boot[0x13] = 2880 & 0xFF;
    boot[0x14] = 2880 >> 8;
    boot[0x15] = 0xF0;
    boot[0x18] = 18;
    return boot;
}

TEST_F(VMediaType, FromTheBootSectorTheFatAndTheSizeOrAsGiven)
{
    Bytes mismatched = ShippedBootSector("1dd9.bsc");
    mismatched[0x18] = 8;  // a 1DD boot sector that says 8 sectors per track
    const std::string fatF9 = "The boot sector describes 1DD, 9 sectors per track, but the media byte of the FAT is "
                              "F9; V copies 1440 sectors.\n";
    const struct {
        const char* what;
        Bytes bootSector;
        uint32_t diskSectors;
        int fatByte;  // of sector 1; -1: the FAT agrees with the boot sector
        bool unreadable;
        int given;
        int sectors;
        std::string told;
    } cases[] = {
        {"default.bsc", ShippedBootSector("default.bsc"), 1440, -1, false, -1, 1440, ""},
        {"2dd8.bsc", ShippedBootSector("2dd8.bsc"), 1440, -1, false, -1, 1280,
         "The disk is 2DD, 8 sectors per track: 1280 sectors.\n"},
        {"1dd9.bsc", ShippedBootSector("1dd9.bsc"), 1440, -1, false, -1, 720,
         "The disk is 1DD, 9 sectors per track: 720 sectors.\n"},
        {"1dd8.bsc", ShippedBootSector("1dd8.bsc"), 640, -1, false, -1, 640,
         "The disk is 1DD, 8 sectors per track: 640 sectors.\n"},
        {"1dd9.bsc with a FAT of F9", ShippedBootSector("1dd9.bsc"), 1440, 0xF9, false, -1, 1440, fatF9},
        {"2dd8.bsc with a FAT of F9 on a 640 KB disk", ShippedBootSector("2dd8.bsc"), 1280, 0xF9, false, -1, 1280,
         "The boot sector describes 2DD, 8 sectors per track, but the media byte of the FAT is F9; V copies 1280 "
         "sectors.\nThe disk is 2DD, 8 sectors per track: 1280 sectors.\n"},
        {"1dd9.bsc with a FAT of F9 on a 360 KB disk", ShippedBootSector("1dd9.bsc"), 720, 0xF9, false, -1, 720,
         "The boot sector describes 1DD, 9 sectors per track, but the media byte of the FAT is F9; V copies 720 "
         "sectors.\nThe disk is 1DD, 9 sectors per track: 720 sectors.\n"},
        {"1dd9.bsc with a FAT of F9 on a 1.44 MB disk", ShippedBootSector("1dd9.bsc"), 2880, 0xF9, false, -1, 1440,
         fatF9},
        {"2HD", HighDensityBootSector(), 2880, -1, false, -1, 2880,
         "The disk is 2HD, 18 sectors per track: 2880 sectors.\n"},
        {"2HD on a 720 KB disk", HighDensityBootSector(), 1440, -1, false, -1, 1440,
         "The boot sector describes 2HD, 18 sectors per track; the drive holds 1440 sectors.\n"},
        {"zeros", Bytes(512, 0), 1440, -1, false, -1, 1440, ""},
        {"zeros on a 360 KB disk", Bytes(512, 0), 720, -1, false, -1, 720,
         "The disk is 1DD, 9 sectors per track: 720 sectors.\n"},
        {"zeros on a 1.44 MB disk", Bytes(512, 0), 2880, -1, false, -1, 1440, ""},
        {"disagreeing fields", mismatched, 1440, -1, false, -1, 1440, ""},
        {"unreadable sector 0", ShippedBootSector("1dd9.bsc"), 1440, -1, true, -1, 1440,
         "Can't read Real disk sector 0\n"},
        {"/M19 over a 2DD disk", ShippedBootSector("default.bsc"), 1440, -1, false, 2, 720,
         "The boot sector describes 2DD, 9 sectors per track; /M makes it 1DD, 9 sectors per track.\n"
         "The disk is 1DD, 9 sectors per track: 720 sectors.\n"},
        {"/M29 over a 1DD disk", ShippedBootSector("1dd9.bsc"), 1440, -1, false, 0, 1440,
         "The boot sector describes 1DD, 9 sectors per track; /M makes it 2DD, 9 sectors per track.\n"},
        {"/M19 over a 1DD disk", ShippedBootSector("1dd9.bsc"), 1440, -1, false, 2, 720,
         "The disk is 1DD, 9 sectors per track: 720 sectors.\n"},
    };
    for (const auto& c : cases) {
        device = FakeSectorDevice(c.diskSectors);
        std::copy(c.bootSector.begin(), c.bootSector.end(), device.disk.begin());
        device.disk[512] = static_cast<unsigned char>(c.fatByte >= 0 ? c.fatByte : c.bootSector[0x15]);
        if (c.unreadable)
            device.unreadable.insert(0);
        // An image with a sector that could not be read takes the place of no file.
        std::filesystem::remove(Path("disk.dsk"));
        Run([&] { return CopyDiskToImage("A:", Path("disk.dsk").c_str(), c.given); });
        const std::string told = c.unreadable ? "" : c.told;
        const std::string failed = c.unreadable ? c.told + AccountLine("read", {0}) : "";
        EXPECT_EQ(printed, told + kVProgress + failed) << c.what;
        const Bytes image = ReadFileBytes(Path("disk.dsk"));
        EXPECT_EQ(image.size(), c.sectors * 512u) << c.what;
        if (!c.unreadable && c.sectors <= static_cast<int>(c.diskSectors)) {
            EXPECT_TRUE(std::equal(image.begin(), image.end(), device.disk.begin())) << c.what;
        }
    }
}

// M without /M on its command line makes the image of the type of the disk;
// a /M there that contradicts the disk's boot sector is refused, and the
// line names the N command that makes that type.
TEST_F(VMediaType, MTakesTheTypeOfTheDisk)
{
    const Bytes boot = ShippedBootSector("1dd9.bsc");
    std::copy(boot.begin(), boot.end(), device.disk.begin());
    EXPECT_TRUE(Run([&] { return MakeImageFromDisk("A:", Path("new.dsk").c_str(), 0, true); }));
    EXPECT_EQ(printed, std::string(kMProgress) + "The disk is 1DD, 9 sectors per track: 720 sectors.\n");
    EXPECT_EQ(ReadFileBytes(Path("new.dsk")), ExpectedNewImage(boot, kNewImageLayouts[2]));
    EXPECT_FALSE(Run([&] { return MakeImageFromDisk("A:", Path("new.dsk").c_str(), 0, false); }));
    EXPECT_EQ(printed, kMProgress + MediaMismatchLine(boot, 0)
                           + "N makes that type from its installed boot sector: veldisk N " + Path("new.dsk")
                           + " /M29\n");
    EXPECT_EQ(ReadFileBytes(Path("new.dsk")), ExpectedNewImage(boot, kNewImageLayouts[2]));
}

}  // namespace
