#include "../src/sector/disk_opening.h"
#include "fake_sector_device.h"

#include <gtest/gtest.h>

namespace {

// On Linux a drive is a letter form or a path, any word with a "/" in it,
// which gets the drive index after Z that the platform binds to it. Anything
// else names no drive: a file name there is a drive only when written as a
// path.
TEST(DriveParameter, ALetterFormOrAPathAndNothingElse)
{
    const struct {
        const char* parameter;
        int drive;
    } cases[] = {{"A:", 0}, {"a", 0}, {"a:\\", 0}, {"a:/", 0}, {"b:", 1}, {"B", 1}, {"z", 25}, {"Z:", 25},
                 {"/dev/sdb", 26}, {"/", 26}, {"./target.img", 26}, {"disks/a.img", 26}, {"Apple", kNotADrive},
                 {"a::", kNotADrive}, {"a\\", kNotADrive}, {"a:\\\\", kNotADrive}, {"1:", kNotADrive},
                 {"9", kNotADrive}, {"-", kNotADrive}, {"", kNotADrive}, {"\xC1:", kNotADrive},
                 {"[", kNotADrive}, {"`", kNotADrive}, {"@", kNotADrive}, {"\\", kNotADrive},
                 {"backup.img", kNotADrive}, {"sdb", kNotADrive}, {"fd0", kNotADrive}};
    for (const auto& c : cases)
        EXPECT_EQ(DriveIndexFromParameter(c.parameter), c.drive) << '"' << c.parameter << '"';
}

TEST(DriveParameter, ANameOfNoDriveIsRefusedBeforeAnyDiskOpens)
{
    FakeSectorDevice device;
    InstalledDevice installed(device);
    // The forms of real drives alone: an image file serves by its path, but
    // a file name in the drive's place is far more often a slip.
    const std::pair<const char*, const char*> cases[] = {
        {"backup.img", "backup.img is not a drive; name one by its letter (A:) or its device (/dev/fd0, /dev/sdb)\n"},
        {"", "An empty word is not a drive; name one by its letter (A:) or its device (/dev/fd0, /dev/sdb)\n"}};
    for (const auto& [parameter, line] : cases) {
        BYTE drive = 0;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(NameDrive(parameter, drive));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), line);
    }
    EXPECT_EQ(device.opens, 0);
}

TEST(DiskSectorWrappers, ReturnZeroOnSuccessAndOneOnFailure)
{
    FakeSectorDevice device;
    InstalledDevice installed(device);
    device.unreadable.insert(3);
    device.unwritable.insert(4);
    g_diskHandle = device.handle();
    BYTE buffer[512] = {};
    EXPECT_EQ(ReadDiskSector(buffer, 2, 0), 0);
    EXPECT_EQ(Bytes(buffer, buffer + 512), SectorOf(device.disk, 0));
    EXPECT_EQ(ReadDiskSector(buffer, 2, 3), 1);
    EXPECT_EQ(WriteDiskSector(buffer, 2, 1), 0);
    EXPECT_EQ(WriteDiskSector(buffer, 2, 4), 1);
    EXPECT_EQ(device.transferDrives, std::set<int>{2});
}

TEST(OpeningSequence, AFailedOpenLeavesANullHandleAndNoBuffer)
{
    FakeSectorDevice device;
    device.failOpen = true;
    InstalledDevice installed(device);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(OpenDiskForCommand(3, false), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kOpenFailureLines);
    EXPECT_EQ(g_diskHandle, nullptr);
    EXPECT_EQ(device.openedDrive, 3);
    EXPECT_EQ(device.openedAccess, 0xC0000000u);
    EXPECT_EQ(device.closes, 0);
}

// A drive that refuses to open for writing opens for reading alone where
// that will do (V, S, M); a command that writes it is told why, and the
// drive is let go.
TEST(OpeningSequence, ADriveThatMayOnlyBeReadOpensForReadingAlone)
{
    for (bool readingWillDo : {true, false}) {
        FakeSectorDevice device;
        device.readOnly = true;
        InstalledDevice installed(device);
        ::testing::internal::CaptureStderr();
        BYTE* buffer = OpenDiskForCommand(0, readingWillDo);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(device.openedAccess, static_cast<DWORD>(GENERIC_READ));
        if (readingWillDo) {
            ASSERT_NE(buffer, nullptr);
            EXPECT_EQ(printed, "");
            EXPECT_EQ(g_diskHandle, device.handle());
            FreeBufferAndCloseDisk(buffer);
        } else {
            EXPECT_EQ(buffer, nullptr);
            EXPECT_EQ(printed, "Can't open Real disk.\n" + std::string(kReadOnlyReason) + "\n" + DriveNameForUser(0)
                                   + " may only be read, and this command writes it.\n");
        }
        EXPECT_EQ(device.calls, (std::vector<std::string>{"Open", "Open", "Close"})) << readingWillDo;
    }
}

// Room for a track side moved and one read back to compare: 9,216 bytes.
TEST(OpeningSequence, GivesAZeroFilledBufferOfTwoTrackSides)
{
    EXPECT_EQ(kSectorBufferSize, 2u * 9 * 512);
    FakeSectorDevice device;
    InstalledDevice installed(device);
    BYTE* buffer = OpenDiskForCommand(0, false);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(g_diskHandle, device.handle());
    EXPECT_EQ(Bytes(buffer, buffer + kSectorBufferSize), Bytes(kSectorBufferSize, 0));
    FreeBufferAndCloseDisk(buffer);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"Open", "Close"}));
}

}  // namespace
