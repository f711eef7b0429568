#include "command_fixture.h"
#include "progress_lines.h"

#include "../src/commands/commands.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace {

class WholeDiskCopyTest : public CommandTest {};

TEST_F(WholeDiskCopyTest, VCopiesEverySectorToItsOffset)
{
    ASSERT_TRUE(Run([&] { return CopyDiskToImage("b:", Path("disk.dsk").c_str(), -1); }));
    EXPECT_EQ(printed, kVProgress);
    EXPECT_EQ(ReadFileBytes(Path("disk.dsk")), device.disk);
    EXPECT_EQ(device.openedDrive, 1);
    EXPECT_EQ(device.openedAccess, GENERIC_READ | GENERIC_WRITE);
    EXPECT_EQ(device.transferDrives, std::set<int>{1});
    EXPECT_EQ(device.calls.back(), "Close");
}

TEST_F(WholeDiskCopyTest, VStoresZerosForEachUnreadableSectorAndGoesOn)
{
    for (DWORD sector : {0u, 700u, 1439u})
        device.unreadable.insert(sector);
    EXPECT_FALSE(Run([&] { return CopyDiskToImage("A:", Path("disk.dsk").c_str(), -1); }));
    EXPECT_EQ(printed, std::string(kVProgress) + "Can't read Real disk sector 0\n"
                           "Can't read Real disk sector 700\n"
                           "Can't read Real disk sector 1439\n"
                           "3 sectors could not be read; they are zeros in the image: 0 (track 0 side 0 sector 1), "
                           "700 (track 38 side 1 sector 8), 1439 (track 79 side 1 sector 9).\n"
                           + LaterRunLine("A:", Path("disk.dsk"), Path("disk.map")));
    const Bytes image = ReadFileBytes(Path("disk.dsk"));
    ASSERT_EQ(image.size(), 737280u);
    for (uint32_t sector = 0; sector < 1440; ++sector) {
        const Bytes expected = device.unreadable.count(sector) ? Bytes(512, 0) : SectorOf(device.disk, sector);
        ASSERT_EQ(SectorOf(image, sector), expected) << "sector " << sector;
    }
}

// As Wine's VWIN32 does past the end of a smaller disk, whose size it does
// not tell: the reads "succeed" and leave the buffer as it was.
TEST_F(WholeDiskCopyTest, VStoresZerosWhereAReadThatSucceededFilledNothing)
{
    device = FakeSectorDevice(640);
    device.silentPastEnd = true;
    device.sizeKnown = false;
    EXPECT_TRUE(Run([&] { return CopyDiskToImage("A:", Path("disk.dsk").c_str(), -1); }));
    EXPECT_EQ(printed, kVProgress);
    Bytes expected = device.disk;
    expected.resize(737280, 0);
    EXPECT_EQ(ReadFileBytes(Path("disk.dsk")), expected);
}

// A disk of the size of an MSX type whose boot sector describes none is
// copied as that type; where the system does not tell the size, as a whole
// 720 KB disk.
TEST_F(WholeDiskCopyTest, VFromASmallerDiskCopiesTheTypeOfItsSize)
{
    device = FakeSectorDevice(640);
    EXPECT_TRUE(Run([&] { return CopyDiskToImage("A:", Path("disk.dsk").c_str(), -1); }));
    EXPECT_EQ(printed, std::string("The disk is 1DD, 8 sectors per track: 640 sectors.\n") + kVProgress);
    EXPECT_EQ(ReadFileBytes(Path("disk.dsk")), device.disk);
    device.sizeKnown = false;
    EXPECT_FALSE(Run([&] { return CopyDiskToImage("A:", Path("whole.dsk").c_str(), -1); }));
    const Bytes image = ReadFileBytes(Path("whole.dsk"));
    ASSERT_EQ(image.size(), 737280u);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 640 * 512), device.disk);
    EXPECT_EQ(Bytes(image.begin() + 640 * 512, image.end()), Bytes(800 * 512, 0));
    EXPECT_NE(printed.find("Can't read Real disk sector 640\n"), std::string::npos);
    EXPECT_NE(printed.find("Can't read Real disk sector 1439\n"), std::string::npos);
}

TEST_F(WholeDiskCopyTest, VReportsAFileThatCannotBeWritten)
{
    EXPECT_FALSE(Run([&] { return CopyDiskToImage("A:", "/dev/full", -1); }));
    ASSERT_EQ(printed.rfind(kVProgress, 0), 0u);
    EXPECT_NE(printed.find("Can't write Virtual disk file.\n"), std::string::npos);
    EXPECT_EQ(printed.find("Can't read"), std::string::npos);
}

TEST_F(WholeDiskCopyTest, VOpensNoFileWhenTheDiskDoesNotOpen)
{
    device.failOpen = true;
    WriteFileBytes(Path("disk.dsk"), Bytes(100, 7));
    EXPECT_FALSE(Run([&] { return CopyDiskToImage("A:", Path("disk.dsk").c_str(), -1); }));
    EXPECT_EQ(printed, kOpenFailureLines);
    EXPECT_EQ(ReadFileBytes(Path("disk.dsk")), Bytes(100, 7));
}

// An output that cannot be taken is refused before the disk is opened, so
// before any sector is read: a folder that does not exist (the line names
// the folder), a folder given as the file, a name too long for the file
// system of its folder.
TEST_F(WholeDiskCopyTest, AnOutputThatCannotBeTakenIsRefusedBeforeTheDiskIsOpened)
{
    const std::string tooLong = Path(std::string(300, 'n') + ".dsk");
    const struct {
        std::string name;
        std::string line;
    } cases[] = {
        {Path("no/such/dir.dsk"), FileLine(Path("no/such/"), "No such file or directory")},
        {dir.path(), FileLine(dir.path(), "Is a directory")},
        {tooLong, FileLine(tooLong, "File name too long")},
    };
    for (const auto& c : cases) {
        device.calls.clear();
        EXPECT_FALSE(Run([&] { return CopyDiskToImage("A:", c.name.c_str(), -1); }));
        EXPECT_EQ(printed, "Can't open output Virtual disk file\n" + c.line) << c.name;
        EXPECT_EQ(device.calls, std::vector<std::string>{}) << c.name;
    }
}

// R: what becomes of the disk for each size of source file. The four sizes
// of the media types are written as those types; a file of another size
// shorter than a whole disk is refused before the disk is written.
struct RCase {
    const char* name;
    size_t fileBytes;
    uint32_t sectorsWritten;
    const char* printed;
};

std::ostream& operator<<(std::ostream& out, const RCase& c) { return out << c.name; }

class CopyImageToDiskSizes : public WholeDiskCopyTest, public ::testing::WithParamInterface<RCase> {};

TEST_P(CopyImageToDiskSizes, WritesTheWholeSectorsTheFileHolds)
{
    const RCase& c = GetParam();
    Bytes source = DiskPattern(1441, 9);
    source.resize(c.fileBytes);
    WriteFileBytes(Path("in.dsk"), source);
    const Bytes before = device.disk;
    EXPECT_EQ(Run([&] { return CopyImageToDisk(Path("in.dsk").c_str(), "a", false); }), c.sectorsWritten > 0);
    EXPECT_EQ(printed, c.printed);
    for (uint32_t sector = 0; sector < 1440; ++sector) {
        const Bytes& expected = sector < c.sectorsWritten ? source : before;
        ASSERT_EQ(SectorOf(device.disk, sector), SectorOf(expected, sector)) << "sector " << sector;
    }
    EXPECT_EQ(std::count_if(device.calls.begin(), device.calls.end(),
                            [](const std::string& call) { return call.rfind("Write", 0) == 0; }),
              c.sectorsWritten / 9);
}

INSTANTIATE_TEST_SUITE_P(Files, CopyImageToDiskSizes,
                         ::testing::Values(
                             RCase{"whole", 737280, 1440, kRProgress},
                             RCase{"longer", 737280 + 512 + 100, 1440, kRProgress},
                             RCase{"oneByteShort", 737279, 0,
                                   "Virtual disk file is 737279 bytes; a whole disk is 737280.\n"},
                             RCase{"1DD", 368640, 720, "The image is 1DD, 9 sectors per track: 720 sectors.\n"
                                                       "Copying Real disk from virtual disk file...\n"},
                             RCase{"short", 368641, 0, "Virtual disk file is 368641 bytes; a whole disk is 737280.\n"},
                             RCase{"empty", 0, 0, "Virtual disk file is 0 bytes; a whole disk is 737280.\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WholeDiskCopyTest, RReportsEachUnwritableSectorAndGoesOn)
{
    device.unwritable = {5, 1439};
    WriteFileBytes(Path("in.dsk"), DiskPattern(1440, 3));
    EXPECT_FALSE(Run([&] { return CopyImageToDisk(Path("in.dsk").c_str(), "A:", false); }));
    EXPECT_EQ(printed, std::string(kRProgress) + "Can't write Real disk sector 5\nCan't write Real disk sector 1439\n"
                           "2 sectors could not be written: 5 (track 0 side 0 sector 6), "
                           "1439 (track 79 side 1 sector 9).\n");
    EXPECT_EQ(SectorOf(device.disk, 6), SectorPattern(6, 3));
}

// No other sector of a write-protected disk can be written either, nor of a
// disk that the user has no permission to write; each says which it is.
TEST_F(WholeDiskCopyTest, RStopsAtTheFirstSectorOfADiskThatRefusesWriting)
{
    device.writeProtected = true;
    WriteFileBytes(Path("in.dsk"), DiskPattern(1440, 3));
    const std::pair<DWORD, const char*> refusals[] = {
        {ERROR_WRITE_PROTECT, "The disk is write-protected.\n"},
        {ERROR_ACCESS_DENIED, "You have no permission to write this disk.\n"}};
    for (const auto& [error, line] : refusals) {
        device.writeRefusal = error;
        device.calls.clear();
        EXPECT_FALSE(Run([&] { return CopyImageToDisk(Path("in.dsk").c_str(), "A:", false); }));
        EXPECT_EQ(printed, std::string(kRProgress) + "Can't write Real disk sector 0\n" + line);
        EXPECT_EQ(device.calls, (std::vector<std::string>{"Open", "Write 0+9", "Write 0", "Close"}));
    }
}

// A disk that cannot take what the system holds of it lacks what R wrote.
TEST_F(WholeDiskCopyTest, RFailsWhenTheDiskCannotBeFlushed)
{
    device.failFlush = true;
    WriteFileBytes(Path("in.dsk"), DiskPattern(1440, 3));
    EXPECT_FALSE(Run([&] { return CopyImageToDisk(Path("in.dsk").c_str(), "A:", false); }));
    EXPECT_EQ(printed, std::string(kRProgress) + "Can't flush Real disk.\n");
    EXPECT_FALSE(Run([&] { return CopyImageToDisk(Path("in.dsk").c_str(), "A:", true); }));
    EXPECT_EQ(printed, std::string(kRProgress) + "Can't flush Real disk.\n");
}

// /V: the disk is closed, which writes out what the system holds of it,
// opened again and read back.
TEST_F(WholeDiskCopyTest, RWithVerifyReadsEverySectorBackFromTheDiskOpenedAgain)
{
    WriteFileBytes(Path("in.dsk"), DiskPattern(1440, 3));
    EXPECT_TRUE(Run([&] { return CopyImageToDisk(Path("in.dsk").c_str(), "b", true); }));
    EXPECT_EQ(printed, std::string(kRProgress) + kVerifyProgress);
    // A track side of 9 sectors a call, 160 calls a disk.
    std::vector<std::string> calls{"Open"};
    for (int first = 0; first < 1440; first += 9)
        calls.push_back("Write " + std::to_string(first) + "+9");
    calls.insert(calls.end(), {"Close", "Open"});
    for (int first = 0; first < 1440; first += 9)
        calls.push_back("Read " + std::to_string(first) + "+9");
    calls.push_back("Close");
    EXPECT_EQ(device.calls, calls);
    EXPECT_EQ(device.openedDrive, 1);
    EXPECT_EQ(device.disk, DiskPattern(1440, 3));
}

// A disk that accepts writes and does not keep them: R alone cannot tell.
TEST_F(WholeDiskCopyTest, RWithVerifyReportsEverySectorTheDiskDidNotKeep)
{
    device.droppedWrites = {3};
    device.corruptedWrites = {700};
    device.unreadable = {1439};
    WriteFileBytes(Path("in.dsk"), DiskPattern(1440, 3));
    EXPECT_TRUE(Run([&] { return CopyImageToDisk(Path("in.dsk").c_str(), "A:", false); }));
    EXPECT_EQ(printed, kRProgress);
    EXPECT_FALSE(Run([&] { return CopyImageToDisk(Path("in.dsk").c_str(), "A:", true); }));
    EXPECT_EQ(printed, std::string(kRProgress) + kVerifyProgress + "Can't verify Real disk sector 3\n"
                           "Can't verify Real disk sector 700\nCan't verify Real disk sector 1439\n"
                           + DifferLine("the image", {3, 700, 1439}));
}

// A device that reports a read as done and moves nothing verifies nothing,
// even where the disk would hold what was written.
TEST_F(WholeDiskCopyTest, RWithVerifyDoesNotTakeAnEmptyReadForTheSector)
{
    device = FakeSectorDevice(640);
    device.silentPastEnd = true;
    device.sizeKnown = false;
    WriteFileBytes(Path("in.dsk"), Bytes(737280, 0));
    EXPECT_FALSE(Run([&] { return CopyImageToDisk(Path("in.dsk").c_str(), "A:", true); }));
    const std::string tail = printed.substr(printed.find(kVerifyProgress) + std::strlen(kVerifyProgress));
    EXPECT_EQ(tail, SectorLines("Can't verify Real disk sector", 640, 1439) + DifferLine("the image", SectorRange(640, 1439)));
}

TEST_F(WholeDiskCopyTest, RWithVerifyReadsNothingBackAfterStoppingEarly)
{
    WriteFileBytes(Path("short.dsk"), DiskPattern(10, 3));
    EXPECT_FALSE(Run([&] { return CopyImageToDisk(Path("short.dsk").c_str(), "A:", true); }));
    EXPECT_EQ(printed, "Virtual disk file is 5120 bytes; a whole disk is 737280.\n");
    device.writeProtected = true;
    WriteFileBytes(Path("whole.dsk"), DiskPattern(1440, 3));
    EXPECT_FALSE(Run([&] { return CopyImageToDisk(Path("whole.dsk").c_str(), "A:", true); }));
    EXPECT_EQ(printed, std::string(kRProgress) + "Can't write Real disk sector 0\nThe disk is write-protected.\n");
    EXPECT_EQ(device.opens, 2);
}

TEST_F(WholeDiskCopyTest, RWithVerifyWhenTheDiskDoesNotOpenAgain)
{
    device.failReopen = true;
    WriteFileBytes(Path("in.dsk"), DiskPattern(1440, 3));
    EXPECT_FALSE(Run([&] { return CopyImageToDisk(Path("in.dsk").c_str(), "A:", true); }));
    EXPECT_EQ(printed, std::string(kRProgress) + kOpenFailureLines);
}

TEST_F(WholeDiskCopyTest, RWithAMissingFileLeavesTheDiskAlone)
{
    const Bytes before = device.disk;
    EXPECT_FALSE(Run([&] { return CopyImageToDisk(Path("missing.dsk").c_str(), "A:", false); }));
    EXPECT_EQ(printed, "Can't open input Virtual disk file\n" + FileLine(Path("missing.dsk"), "No such file or directory"));
    EXPECT_EQ(device.disk, before);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"Open", "Close"}));
}

}  // namespace
