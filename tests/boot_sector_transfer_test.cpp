/*
 * Tests of the B command (WriteBootSectorToDisk), which copies the first 512 bytes of a file to
 * sector 0 of a drive and can verify it, and of the S command (SaveBootSectorToFile), which saves
 * sector 0 to a file. Each test runs a command against the fixture's FakeSectorDevice through Run,
 * then checks the text printed, the fake disk's bytes and the order of device calls. Failure
 * switches on the fake (failOpen, failReopen, failFlush, writeProtected, and the sets of
 * unwritable, unreadable, dropped or corrupted sectors) steer a command into each of its error
 * paths.
 */
#include "command_fixture.h"
#include "progress_lines.h"

#include "../src/commands/commands.h"

#include <cstdio>
#include <ostream>

namespace {

const char kDiskClosed[] = "[disk closed]\n";

class BootSectorTest : public CommandTest {
protected:
    // Shows in the printed text when the command gave the disk back.
    void MarkDiskClose()
    {
        // The hook writes to stderr along with the command's messages, so where the marker lands
        // in printed shows whether Close came before a later message.
        device.onClose = [] { std::fprintf(stderr, "%s", kDiskClosed); };
    }
};

TEST_F(BootSectorTest, BWritesOnlyTheFirst512BytesOfAWholeImageToSector0)
{
    // 1440 sectors of pattern 4; expected differs from the fake disk only in sector 0, so any byte
    // written past 512 would show.
    const Bytes source = DiskPattern(1440, 4);
    WriteFileBytes(Path("game.dsk"), source);
    Bytes expected = device.disk;
    std::copy(source.begin(), source.begin() + 512, expected.begin());
    EXPECT_TRUE(Run([&] { return WriteBootSectorToDisk(Path("game.dsk").c_str(), "b", false); }));
    EXPECT_EQ(printed, kBProgress);
    EXPECT_EQ(device.disk, expected);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"Open", "Write 0", "Close"}));
    // Drive "b" opens as 1, and "z" in a later test opens as 25.
    EXPECT_EQ(device.openedDrive, 1);
}

// Every way B can stop, with its message; the disk is never changed.
struct BFailure {
    const char* name;
    bool failOpen;
    int sourceBytes;  // -1: no source file
    bool unwritable;
    bool writeProtected;
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const BFailure& c) { return out << c.name; }

class BFailures : public BootSectorTest, public ::testing::WithParamInterface<BFailure> {};

TEST_P(BFailures, StopWithTheirMessage)
{
    const BFailure& c = GetParam();
    device.failOpen = c.failOpen;
    if (c.unwritable)
        device.unwritable.insert(0);
    device.writeProtected = c.writeProtected;
    // 0 writes an empty file, and -1 leaves the file absent.
    if (c.sourceBytes >= 0)
        WriteFileBytes(Path("boot.bsc"), Bytes(static_cast<size_t>(c.sourceBytes), 0x42));
    const Bytes before = device.disk;
    EXPECT_FALSE(Run([&] { return WriteBootSectorToDisk(Path("boot.bsc").c_str(), "A:", false); }));
    std::string expected = c.message;
    // 6 is the length of "{file}", which is replaced by the full path.
    const size_t file = expected.find("{file}");
    if (file != std::string::npos)
        expected.replace(file, 6, Path("boot.bsc"));
    EXPECT_EQ(printed, expected);
    // This holds for every row, including the write-protected one.
    EXPECT_EQ(device.disk, before);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BFailures,
    ::testing::Values(BFailure{"DiskNotOpened", true, 512, false, false, kOpenFailureLines},
                      BFailure{"NoSource", false, -1, false, false,
                               "Can't open input Virtual disk file\n{file}: No such file or directory\n"},
                      BFailure{"EmptySource", false, 0, false, false,
                               "Copying real disk's Boot sector from virtual disk file's Boot sector...\n"
                               "Can't read Virtual disk file.\n"
                               "{file}: 0 bytes, shorter than one 512-byte sector\n"},
                      BFailure{"ShortSource", false, 511, false, false,
                               "Copying real disk's Boot sector from virtual disk file's Boot sector...\n"
                               "Can't read Virtual disk file.\n"
                               "{file}: 511 bytes, shorter than one 512-byte sector\n"},
                      BFailure{"SectorNotWritten", false, 512, true, false,
                               "Copying real disk's Boot sector from virtual disk file's Boot sector...\n"
                               "Can't write Real disk.\n"},
                      BFailure{"WriteProtected", false, 512, false, true,
                               "Copying real disk's Boot sector from virtual disk file's Boot sector...\n"
                               "Can't write Real disk.\nThe disk is write-protected.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// /V: the disk is closed, opened again and sector 0 read back.
TEST_F(BootSectorTest, BWithVerifyReadsSector0BackFromTheDiskOpenedAgain)
{
    WriteFileBytes(Path("boot.bsc"), SectorPattern(0, 4));
    EXPECT_TRUE(Run([&] { return WriteBootSectorToDisk(Path("boot.bsc").c_str(), "A:", true); }));
    EXPECT_EQ(printed, std::string(kBProgress) + kBVerifyProgress);
    // The verify read comes only after the disk is closed and opened again.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"Open", "Write 0", "Close", "Open", "Read 0", "Close"}));
    EXPECT_EQ(SectorOf(device.disk, 0), SectorPattern(0, 4));
}

TEST_F(BootSectorTest, BWithVerifyReportsASector0ThatTheDiskDidNotKeep)
{
    WriteFileBytes(Path("boot.bsc"), SectorPattern(0, 4));
    // Member pointers pick which of the fake's sector sets gets sector 0, so one loop covers all
    // three faults.
    const std::pair<const char*, std::set<DWORD> FakeSectorDevice::*> faults[] = {
        {"dropped", &FakeSectorDevice::droppedWrites},
        {"corrupted", &FakeSectorDevice::corruptedWrites},
        {"unreadable", &FakeSectorDevice::unreadable}};
    for (const auto& [fault, sectors] : faults) {
        // A fresh fake for each fault keeps the earlier faults from carrying over.
        device = FakeSectorDevice();
        (device.*sectors).insert(0);
        EXPECT_FALSE(Run([&] { return WriteBootSectorToDisk(Path("boot.bsc").c_str(), "A:", true); })) << fault;
        // A dropped, corrupted or unreadable sector 0 all give the same message, naming sector 0.
        EXPECT_EQ(printed, std::string(kBProgress) + kBVerifyProgress + "Can't verify Real disk.\n"
                               + DifferLine("the boot sector file", {0}))
            << fault;
    }
    device = FakeSectorDevice();
    device.failReopen = true;
    EXPECT_FALSE(Run([&] { return WriteBootSectorToDisk(Path("boot.bsc").c_str(), "A:", true); }));
    // When the second Open fails, the output has no verify progress line, only the open failure
    // lines after B's progress.
    EXPECT_EQ(printed, kBProgress + std::string(kOpenFailureLines));
}

TEST_F(BootSectorTest, BFailsWhenTheDiskCannotBeFlushed)
{
    device.failFlush = true;
    WriteFileBytes(Path("boot.bsc"), SectorPattern(0, 3));
    for (bool verify : {false, true}) {
        EXPECT_FALSE(Run([&] { return WriteBootSectorToDisk(Path("boot.bsc").c_str(), "A:", verify); }));
        // A failed flush stops B before any verify step, with or without /V.
        EXPECT_EQ(printed, std::string(kBProgress) + "Can't flush Real disk.\n") << verify;
    }
}

TEST_F(BootSectorTest, SSavesSector0AndGivesTheDiskBackBeforeWriting)
{
    MarkDiskClose();
    EXPECT_TRUE(Run([&] { return SaveBootSectorToFile("z", Path("boot.bsc").c_str()); }));
    // The marker comes after S's progress, so the disk is closed before the command returns.
    EXPECT_EQ(printed, std::string(kSProgress) + kDiskClosed);
    EXPECT_EQ(ReadFileBytes(Path("boot.bsc")), SectorOf(device.disk, 0));
    EXPECT_EQ(device.openedDrive, 25);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"Open", "Read 0", "Close"}));
}

TEST_F(BootSectorTest, SReportsAFileThatCannotBeWrittenAfterReleasingTheDisk)
{
    MarkDiskClose();
    // /dev/full opens, but every write to it fails with ENOSPC; the marker before the error shows
    // the disk was released before the file was written.
    EXPECT_FALSE(Run([&] { return SaveBootSectorToFile("A:", "/dev/full"); }));
    EXPECT_EQ(printed, std::string(kSProgress) + kDiskClosed + "Can't write Virtual disk file.\n"
                           + FileLine("/dev/full", "No space left on device"));
}

TEST_F(BootSectorTest, SKeepsAnExistingFileWhenSector0CannotBeRead)
{
    device.unreadable.insert(0);
    WriteFileBytes(Path("boot.bsc"), Bytes(512, 1));
    EXPECT_FALSE(Run([&] { return SaveBootSectorToFile("A:", Path("boot.bsc").c_str()); }));
    EXPECT_EQ(printed, std::string(kSProgress) + "Can't read Real disk.\n");
    // When sector 0 cannot be read, an existing file keeps its bytes and a new one is never
    // created.
    EXPECT_EQ(ReadFileBytes(Path("boot.bsc")), Bytes(512, 1));
    EXPECT_FALSE(Run([&] { return SaveBootSectorToFile("A:", Path("new.bsc").c_str()); }));
    EXPECT_FALSE(FileExists(Path("new.bsc")));
}

TEST_F(BootSectorTest, SNeitherCreatesNorTruncatesWhenTheDiskDoesNotOpen)
{
    device.failOpen = true;
    WriteFileBytes(Path("old.bsc"), Bytes(512, 1));
    EXPECT_FALSE(Run([&] { return SaveBootSectorToFile("A:", Path("old.bsc").c_str()); }));
    EXPECT_FALSE(Run([&] { return SaveBootSectorToFile("A:", Path("new.bsc").c_str()); }));
    EXPECT_EQ(printed, kOpenFailureLines);
    EXPECT_EQ(ReadFileBytes(Path("old.bsc")), Bytes(512, 1));
    EXPECT_FALSE(FileExists(Path("new.bsc")));
}

TEST_F(BootSectorTest, SWithAFileThatCannotBeCreatedReadsNothing)
{
    EXPECT_FALSE(Run([&] { return SaveBootSectorToFile("A:", Path("no/dir/boot.bsc").c_str()); }));
    EXPECT_EQ(printed, "Can't open output Virtual disk file\n" + FileLine(Path("no/dir/"), "No such file or directory"));
    // The output file is opened before the disk, so a path that cannot be created ends S with no
    // device call.
    EXPECT_EQ(device.calls, std::vector<std::string>{});
}

TEST_F(BootSectorTest, SThenBCopiesTheBootSectorBetweenDisks)
{
    ASSERT_TRUE(Run([&] { return SaveBootSectorToFile("A:", Path("boot.bsc").c_str()); }));
    const Bytes first = SectorOf(device.disk, 0);
    FakeSectorDevice other;
    other.disk = DiskPattern(1440, 8);
    InstalledDevice installed(other);
    ::testing::internal::CaptureStderr();
    // Run is bypassed here, so stderr is captured directly and then discarded.
    EXPECT_TRUE(WriteBootSectorToDisk(Path("boot.bsc").c_str(), "B:", false));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(SectorOf(other.disk, 0), first);
    // Sector 1 keeps the other disk's pattern 8, so only sector 0 was copied.
    EXPECT_EQ(SectorOf(other.disk, 1), SectorPattern(1, 8));
}

}  // namespace
