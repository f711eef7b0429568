// The base boot sectors that come with the tool, one for each media type,
// each describing an empty MSX data disk laid out as a new image of that
// media type is.
#include "test_files.h"
#include "../src/image/media_type.h"

#include <gtest/gtest.h>

namespace {

// Reads a little-endian field by walking from its highest byte down, so each earlier byte shifts
// the value left by 8; for the two bytes A0 05 at 0x13, i=1 gives 0x05, then i=0 gives 0x05 << 8 |
// 0xA0 = 0x5A0 = 1440.
unsigned Field(const Bytes& sector, size_t offset, size_t width)
{
    unsigned value = 0;
    for (size_t i = width; i-- > 0;)
        value = value << 8 | sector[offset + i];
    return value;
}

// One row per media type: the file name under the source folder, the number passed to MediaTypeOf,
// and the figures expected in its parameter block.
struct BaseBootSector {
    const char* file;
    int mediaType;
    unsigned sectors;
    unsigned mediaDescriptor;
    unsigned sectorsPerFat;
    unsigned sectorsPerTrack;
    unsigned heads;
};

// Prints only the file name, so a failing row is named by its file.
std::ostream& operator<<(std::ostream& out, const BaseBootSector& base) { return out << base.file; }

class BaseBootSectorTest : public ::testing::TestWithParam<BaseBootSector> {};

TEST_P(BaseBootSectorTest, DescribesAnEmptyDiskOfItsMediaType)
{
    const BaseBootSector& base = GetParam();
    const Bytes sector = ReadFileBytes(std::string(VELDISK_SOURCE_DIR "/") + base.file);
    // ASSERT ends the test for any other size, since the reads below reach offset 0x1FF.
    ASSERT_EQ(sector.size(), 512u);
    EXPECT_TRUE(sector[0] == 0xEB || sector[0] == 0xE9) << "a jump at byte 0";
    // The first five values are the same for every media type, and the rest come from the row.
    const struct {
        const char* field;
        size_t offset;
        size_t width;
        unsigned value;
    } fields[] = {
        {"bytes per sector", 0x0B, 2, 512},
        {"sectors per cluster", 0x0D, 1, 2},
        {"reserved sectors", 0x0E, 2, 1},
        {"FATs", 0x10, 1, 2},
        {"root entries", 0x11, 2, 112},
        {"sectors", 0x13, 2, base.sectors},
        {"media descriptor", 0x15, 1, base.mediaDescriptor},
        {"sectors per FAT", 0x16, 2, base.sectorsPerFat},
        {"sectors per track", 0x18, 2, base.sectorsPerTrack},
        {"heads", 0x1A, 2, base.heads},
        {"hidden sectors", 0x1C, 2, 0},
    };
    for (const auto& f : fields)
        EXPECT_EQ(Field(sector, f.offset, f.width), f.value) << f.field;
    // 0xC9 is the Z80 RET opcode.
    EXPECT_EQ(sector[0x1E], 0xC9) << "the boot code only returns";
    // After it, the extended boot record that fsck.fat reads.
    EXPECT_EQ(sector[0x26], 0x29) << "the extended boot signature";
    EXPECT_EQ(std::string(sector.begin() + 0x2B, sector.begin() + 0x36), "NO NAME    ") << "the volume label";
    EXPECT_EQ(std::string(sector.begin() + 0x36, sector.begin() + 0x3E), "FAT12   ") << "the file system type";
    // 0x55 at 0x1FE and 0xAA at 0x1FF read back as 0xAA55.
    EXPECT_EQ(Field(sector, 0x1FE, 2), 0xAA55u) << "the boot signature";

    // The same figures as the image that N and M write for the media type.
    const MediaType& media = MediaTypeOf(base.mediaType);
    // The casts make both sides unsigned, like the row's fields.
    EXPECT_EQ(static_cast<unsigned>(TotalSectors(media)), base.sectors);
    EXPECT_EQ(media.mediaDescriptor, base.mediaDescriptor);
    EXPECT_EQ(static_cast<unsigned>(media.sectorsPerFat), base.sectorsPerFat);
    // For example, 1440 = 80 × 9 × 2 and 640 = 80 × 8 × 1.
    EXPECT_EQ(base.sectors, 80 * base.sectorsPerTrack * base.heads) << "80 tracks";
}

INSTANTIATE_TEST_SUITE_P(EachMediaType, BaseBootSectorTest,
                         ::testing::Values(BaseBootSector{"default.bsc", 0, 1440, 0xF9, 3, 9, 2},
                                           BaseBootSector{"2dd8.bsc", 1, 1280, 0xFB, 2, 8, 2},
                                           BaseBootSector{"1dd9.bsc", 2, 720, 0xF8, 2, 9, 1},
                                           BaseBootSector{"1dd8.bsc", 3, 640, 0xFA, 1, 8, 1}));

}  // namespace
