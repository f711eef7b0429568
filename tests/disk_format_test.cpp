// Command F against a disk in memory: the track sides it formats, the file
// system it writes, what it prints when a track side, a sector or the
// reading back fails.
#include "command_fixture.h"
#include "image_layout.h"
#include "progress_lines.h"

#include "../src/commands/commands.h"

#include <string>
#include <vector>

namespace {

const char* const kMediaNames[4] = {"2DD, 9 sectors per track", "2DD, 8 sectors per track",
                                    "1DD, 9 sectors per track", "1DD, 8 sectors per track"};

class FormatDiskTest : public CommandTest {
protected:
    bool Format(int mediaType, bool verify = false, const std::string& bootSectorFile = "")
    {
        const std::string file = bootSectorFile.empty() ? ShippedBootSectorFile(mediaType) : bootSectorFile;
        return Run([&] { return FormatDisk("A:", file.c_str(), mediaType, verify); });
    }

    std::vector<std::string> CallsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : device.calls) {
            if (call.compare(0, prefix.size(), prefix) == 0)
                found.push_back(call);
        }
        return found;
    }
};

class FormatEachMediaType : public FormatDiskTest, public ::testing::WithParamInterface<NewImageLayout> {};

// Every track side in order, cylinder by cylinder, with the format of the
// type; then the file system of N's image, which the data area does not
// share: it keeps the filler byte of the format.
TEST_P(FormatEachMediaType, FormatsEveryTrackSideThenWritesTheFileSystem)
{
    const NewImageLayout& layout = GetParam();
    static const char* const formats[4] = {"2x9 F9 3", "2x8 FB 2", "1x9 F8 2", "1x8 FA 1"};
    const int heads = layout.mediaType < 2 ? 2 : 1;
    ASSERT_TRUE(Format(layout.mediaType));
    EXPECT_EQ(printed, FormatLine(kMediaNames[layout.mediaType]));
    std::vector<std::string> expected;
    for (int cylinder = 0; cylinder < 80; ++cylinder) {
        for (int head = 0; head < heads; ++head)
            expected.push_back("Format " + std::to_string(cylinder) + "/" + std::to_string(head) + " "
                               + formats[layout.mediaType]);
    }
    EXPECT_EQ(CallsStartingWith("Format"), expected);
    const Bytes boot = ReadFileBytes(ShippedBootSectorFile(layout.mediaType));
    EXPECT_EQ(device.disk, FormattedDisk(boot, layout));
    EXPECT_EQ(device.opens, 1);
}

INSTANTIATE_TEST_SUITE_P(MediaTypes, FormatEachMediaType, ::testing::ValuesIn(kNewImageLayouts));

// The first track side that cannot be formatted ends the command, before
// the file system: the lines say which, why, and what part of the disk is
// formatted.
TEST_F(FormatDiskTest, ATrackSideThatFailsEndsTheFormat)
{
    const struct {
        DWORD trackSide;  // cylinder × 2 + head
        DWORD error;
        int mediaType;
        std::string lines;
    } cases[] = {
        {7, ERROR_CRC, 0,
         "Can't format Real disk track 3 side 1\nOnly sectors 0 to 62 of the disk are formatted; format it again.\n"},
        {0, ERROR_WRITE_PROTECT, 0, "Can't format Real disk track 0 side 0\nThe disk is write-protected.\n"},
        {0, ERROR_ACCESS_DENIED, 2,
         "Can't format Real disk track 0 side 0\nYou have no permission to write this disk.\n"},
        {0, ERROR_NOT_SUPPORTED, 2,
         "Can't format Real disk track 0 side 0\nThe drive can't format a disk as 1DD, 9 sectors per track.\n"},
    };
    for (const auto& c : cases) {
        device = FakeSectorDevice();
        device.unformattable = {c.trackSide};
        device.formatError = c.error;
        EXPECT_FALSE(Format(c.mediaType)) << c.lines;
        EXPECT_EQ(printed, FormatLine(kMediaNames[c.mediaType]) + c.lines);
        EXPECT_EQ(CallsStartingWith("Format").size(), c.trackSide + 1) << c.lines;
        EXPECT_EQ(CallsStartingWith("Write"), std::vector<std::string>{}) << c.lines;
    }
}

// A write-protected disk refuses the first track side; nothing after it is
// tried.
TEST_F(FormatDiskTest, AWriteProtectedDiskIsLeftAsItWas)
{
    device.writeProtected = true;
    const Bytes before = device.disk;
    EXPECT_FALSE(Format(0));
    EXPECT_EQ(printed, FormatLine(kMediaNames[0]) + "Can't format Real disk track 0 side 0\nThe disk is write-protected.\n");
    EXPECT_EQ(device.disk, before);
}

TEST_F(FormatDiskTest, ASectorOfTheFileSystemThatCannotBeWrittenIsReported)
{
    device.unwritable = {3};
    EXPECT_FALSE(Format(0));
    EXPECT_EQ(printed, FormatLine(kMediaNames[0]) + "Can't write Real disk sector 3\n");
}

// The boot sector file is read before the first track side: a missing one
// formats nothing.
TEST_F(FormatDiskTest, ABootSectorFileThatCannotBeReadFormatsNothing)
{
    const Bytes before = device.disk;
    EXPECT_FALSE(Format(0, false, Path("none.bsc")));
    EXPECT_EQ(printed, "Can't open input Virtual disk file\n" + FileLine(Path("none.bsc"), "No such file or directory"));
    WriteFileBytes(Path("short.bsc"), Bytes(100, 1));
    EXPECT_FALSE(Format(0, false, Path("short.bsc")));
    EXPECT_EQ(CallsStartingWith("Format"), std::vector<std::string>{});
    EXPECT_EQ(device.disk, before);
}

TEST_F(FormatDiskTest, ADriveThatDoesNotOpenIsLeftAlone)
{
    device.failOpen = true;
    EXPECT_FALSE(Format(0));
    EXPECT_EQ(printed, kOpenFailureLines);
}

// With verify the disk is opened again and read whole: every sector must
// read, and those of the file system must hold what was written.
TEST_F(FormatDiskTest, VerifyReadsTheWholeDiskBack)
{
    ASSERT_TRUE(Format(2, true));
    EXPECT_EQ(printed, FormatLine(kMediaNames[2]) + kFVerifyProgress);
    EXPECT_EQ(device.opens, 2);
    EXPECT_EQ(CallsStartingWith("Read").size(), 80u);

    device = FakeSectorDevice();
    device.corruptedWrites = {2};
    device.unreadable = {500};
    device.failTrackCalls = true;
    EXPECT_FALSE(Format(0, true));
    EXPECT_EQ(printed, FormatLine(kMediaNames[0]) + kFVerifyProgress
                           + "Can't verify Real disk sector 2\nCan't read Real disk sector 500\n");
}

}  // namespace
