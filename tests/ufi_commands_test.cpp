// The bytes of the UFI commands with which a USB floppy drive formats.
#include "../src/platform/posix_ufi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes12 = std::vector<BYTE>;

Bytes12 Of(const BYTE* bytes) { return Bytes12(bytes, bytes + 12); }

// FORMAT UNIT of one track side: the track in the command, the side in the
// defect list header, the disk's blocks in the format descriptor.
TEST(UfiCommands, FormatUnitOfEachTypeAndSide)
{
    const struct {
        DWORD track, side, blocks;
        Bytes12 command, parameters;
    } cases[] = {
        {0, 0, 1440, {0x04, 0x17, 0, 0, 0, 0, 0, 0, 0x0C, 0, 0, 0}, {0, 0xB0, 0, 8, 0, 0, 0x05, 0xA0, 0, 0, 2, 0}},
        {0, 1, 1440, {0x04, 0x17, 0, 0, 0, 0, 0, 0, 0x0C, 0, 0, 0}, {0, 0xB1, 0, 8, 0, 0, 0x05, 0xA0, 0, 0, 2, 0}},
        {79, 1, 1440, {0x04, 0x17, 79, 0, 0, 0, 0, 0, 0x0C, 0, 0, 0}, {0, 0xB1, 0, 8, 0, 0, 0x05, 0xA0, 0, 0, 2, 0}},
        {41, 0, 1280, {0x04, 0x17, 41, 0, 0, 0, 0, 0, 0x0C, 0, 0, 0}, {0, 0xB0, 0, 8, 0, 0, 0x05, 0x00, 0, 0, 2, 0}},
    };
    for (const auto& c : cases) {
        const UfiFormatUnit format = UfiFormatTrack(c.track, c.side, c.blocks);
        EXPECT_EQ(Of(format.command), c.command) << c.track << "/" << c.side;
        EXPECT_EQ(Of(format.parameters), c.parameters) << c.track << "/" << c.side;
    }
    BYTE command[kUfiCommandSize];
    UfiReadFormatCapacities(command);
    EXPECT_EQ(Of(command), (Bytes12{0x23, 0, 0, 0, 0, 0, 0, 0, 252, 0, 0, 0}));
}

// The answer lists the disk in the drive first, then what the drive can
// format; only capacities of 512-byte blocks count.
TEST(UfiCommands, FormattableCapacitiesOfAnAnswer)
{
    const std::vector<BYTE> answer = {
        0, 0, 0, 32,                               // header: four descriptors
        0, 0, 0x0B, 0x40, 0x02, 0, 0x02, 0,        // the disk in the drive: 2880 blocks, formatted
        0, 0, 0x0B, 0x40, 0, 0, 0x02, 0,           // 1.44 MB
        0, 0, 0x05, 0xA0, 0, 0, 0x02, 0,           // 720 KB
        0, 0, 0x04, 0xD0, 0, 0, 0x04, 0,           // 1.2 MB of 1024-byte sectors
        0, 0, 0x05, 0x00, 0, 0, 0x02, 0,           // past the list's length
    };
    EXPECT_EQ(FormattableBlocks(answer.data(), answer.size()), (std::vector<DWORD>{2880, 1440}));
    EXPECT_EQ(FormattableBlocks(answer.data(), 12), std::vector<DWORD>{}) << "the disk in the drive alone";
    EXPECT_EQ(FormattableBlocks(answer.data(), 2), std::vector<DWORD>{});

    EXPECT_EQ(UnlistedCapacity(answer.data(), answer.size(), 1440), "");
    EXPECT_EQ(UnlistedCapacity(answer.data(), answer.size(), 1280),
              "the drive formats 2880, 1440 blocks of 512 bytes, not 1280");
    EXPECT_EQ(UnlistedCapacity(answer.data(), 12, 1280), "") << "a drive that lists nothing is left to try";
}

// F formats only a drive that INQUIRY calls a removable direct-access device.
TEST(UfiCommands, InquiryTellsAFloppyDriveFromAFixedDisk)
{
    BYTE command[kUfiCommandSize];
    UfiInquiry(command);
    EXPECT_EQ(Of(command), (Bytes12{0x12, 0, 0, 0, 36, 0, 0, 0, 0, 0, 0, 0}));
    const struct {
        Bytes12 answer;
        bool removable;
    } cases[] = {
        {{0x00, 0x80}, true},   // a USB floppy drive
        {{0x00, 0x00}, false},  // a fixed disk
        {{0x05, 0x80}, false},  // a CD drive
        {{0x00}, false},        // too short to tell
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRemovableDirectAccess(c.answer.data(), c.answer.size()), c.removable) << +c.answer[0];
}

}  // namespace
