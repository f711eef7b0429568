// V on a worn disk: retries with the head moved away and back, the closing
// account, the image that does not take the place of a better one, the disk
// that goes away, and R's counterparts.
#include "command_fixture.h"
#include "mapfile_reader.h"
#include "progress_lines.h"

#include "../src/commands/commands.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <filesystem>

namespace {

class DiskRescueTest : public CommandTest {
protected:
    bool CopyWith(const Rescue& rescue)
    {
        return Run([&] { return CopyDiskToImage("A:", image.c_str(), -1, rescue); });
    }

    // The calls of the device from the first that names the sector on.
    std::vector<std::string> CallsFrom(const std::string& call) const
    {
        const auto first = std::find(device.calls.begin(), device.calls.end(), call);
        return std::vector<std::string>(first, device.calls.end());
    }

    const std::string image = Path("disk.dsk");
};

TEST_F(DiskRescueTest, RetriesReadATransientSectorWithItsBytesAndCountTheRest)
{
    device.failingReads = {{100, 3}};  // the track call, the sector alone, and the first retry
    device.unreadable = {101, 700};
    EXPECT_FALSE(CopyWith({3}));
    EXPECT_EQ(printed, std::string(kVProgress) + "Can't read Real disk sector 100\n"
                           "Can't read Real disk sector 101\n"
                           "Real disk sector 100 read on try 3.\n"
                           "Can't read Real disk sector 700\n"
                           + AccountLine("read", {101, 700}) + LaterRunLine("A:", image, Path("disk.map"), " /R3"));
    Bytes expected = device.disk;
    for (const uint32_t sector : {101u, 700u})
        std::fill_n(expected.begin() + sector * 512, 512, 0);
    EXPECT_EQ(ReadFileBytes(image), expected);
    // Before each retry the head goes to the far end of the disk.
    const std::vector<std::string> retries = {"Read 1439", "Read 100", "Read 1439", "Read 100",
                                              "Read 1439", "Read 101", "Read 1439", "Read 101",
                                              "Read 1439", "Read 101", "Read 108+9"};
    const std::vector<std::string> calls = CallsFrom("Read 1439");
    ASSERT_GE(calls.size(), retries.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + retries.size()), retries);
}

TEST_F(DiskRescueTest, ARetryOfASectorOfTheSecondHalfMovesTheHeadToSector0)
{
    device.failingReads = {{1000, 2}};
    EXPECT_TRUE(CopyWith({1}));
    EXPECT_EQ(printed, std::string(kVProgress) + "Can't read Real disk sector 1000\n"
                           "Real disk sector 1000 read on try 2.\n");
    EXPECT_EQ(ReadFileBytes(image), device.disk);
    // The sectors of its track side alone, then the head to sector 0 and back.
    const std::vector<std::string> calls = CallsFrom("Read 1007");
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 1, calls.begin() + 3),
              (std::vector<std::string>{"Read 0", "Read 1000"}));
}

TEST_F(DiskRescueTest, WithoutRetriesASectorIsReadOnceAlone)
{
    device.failingReads = {{100, 2}};
    EXPECT_FALSE(CopyWith({}));
    EXPECT_EQ(printed, std::string(kVProgress) + "Can't read Real disk sector 100\n" + AccountLine("read", {100})
                           + LaterRunLine("A:", image, Path("disk.map")));
    // Without /L the map is made beside the image all the same.
    EXPECT_EQ(ReadMapBlocks(Path("disk.map")),
              (std::vector<MapBlock>{{0, 100 * 512, '+'}, {100 * 512, 512, '-'}, {101 * 512, 1339 * 512, '+'}}));
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "Read 100"), 1);
}

// The file of that name may be the better copy: it stays byte for byte, and
// the new image takes the first free name beside it, with its map.
TEST_F(DiskRescueTest, AnImageWithUnreadSectorsTakesTheSpotOfNoFile)
{
    device.unreadable = {5};
    const Bytes better = DiskPattern(1440, 9);
    WriteFileBytes(image, better);
    WriteFileBytes(Path("disk-2.dsk"), Bytes(10, 1));
    EXPECT_FALSE(CopyWith({}));
    EXPECT_EQ(printed, std::string(kVProgress) + "Can't read Real disk sector 5\n" + AccountLine("read", {5}) + image
                           + " is kept as it was; the new image is " + Path("disk-3.dsk") + " and its map "
                           + Path("disk-3.map") + ".\n" + LaterRunLine("A:", Path("disk-3.dsk"), Path("disk-3.map")));
    EXPECT_FALSE(FileExists(Path("disk.map")));
    EXPECT_EQ(ReadFileBytes(image), better);
    EXPECT_EQ(ReadFileBytes(Path("disk-2.dsk")), Bytes(10, 1));
    Bytes expected = device.disk;
    std::fill_n(expected.begin() + 5 * 512, 512, 0);
    EXPECT_EQ(ReadFileBytes(Path("disk-3.dsk")), expected);
}

TEST_F(DiskRescueTest, AWholeImageStillTakesThePlaceOfTheFile)
{
    WriteFileBytes(image, Bytes(100, 7));
    EXPECT_TRUE(CopyWith({}));
    EXPECT_EQ(ReadFileBytes(image), device.disk);
}

// Whatever error the failed call leaves, the drive is asked whether its disk
// is still there, once, before any sector alone.
TEST_F(DiskRescueTest, ADiskThatGoesAwayStopsTheCopyAndReplacesNothing)
{
    const DWORD errors[] = {ERROR_NOT_READY, ERROR_DEV_NOT_EXIST, ERROR_DEVICE_NOT_CONNECTED, ERROR_CRC};
    for (const DWORD error : errors) {
        device = FakeSectorDevice();
        device.goneAt = 441;
        device.goneError = error;
        WriteFileBytes(image, Bytes(100, 7));
        EXPECT_FALSE(CopyWith({3}));
        EXPECT_EQ(printed, std::string(kVProgress) + "The disk went away at sector 441.\n") << error;
        EXPECT_EQ(ReadFileBytes(image), Bytes(100, 7));
        EXPECT_EQ(BytesInFolder(), 100u);
        EXPECT_EQ(CallsFrom("Read 441+9"), (std::vector<std::string>{"Read 441+9", "Present", "Close"}));
    }
}

// Wine's NT family turns a bad sector's EIO into ERROR_NOT_READY: the disk
// that is still there is read on, its bad sector reported.
TEST_F(DiskRescueTest, ABadSectorThatSaysNotReadyIsNoDiskGone)
{
    device.unreadable = {100};
    device.readError = ERROR_NOT_READY;
    EXPECT_FALSE(CopyWith({}));
    EXPECT_EQ(printed, std::string(kVProgress) + "Can't read Real disk sector 100\n" + AccountLine("read", {100})
                           + LaterRunLine("A:", image, Path("disk.map")));
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "Present"), 1);
}

// A drive with no disk at all gives no sector: nothing went away from it.
TEST_F(DiskRescueTest, ADiskThatWasNeverThereIsNotOneThatWentAway)
{
    device.goneAt = 0;
    EXPECT_FALSE(CopyWith({}));
    EXPECT_EQ(printed.find("went away"), std::string::npos);
    EXPECT_NE(printed.find("Can't read Real disk sector 1439\n"), std::string::npos);
}

TEST_F(DiskRescueTest, RSaysWhatTheDiskHoldsWhenItGoesAway)
{
    device.goneAt = 297;
    WriteFileBytes(Path("in.dsk"), DiskPattern(1440, 3));
    EXPECT_FALSE(Run([&] { return CopyImageToDisk(Path("in.dsk").c_str(), "A:", true); }));
    EXPECT_EQ(printed, std::string(kRProgress) + "The disk went away at sector 297.\n"
                           "The disk holds the image's sectors 0 to 296; the rest is as it was.\n");
    EXPECT_EQ(CallsFrom("Write 297+9"), (std::vector<std::string>{"Write 297+9", "Present", "Close"}));
}

class MapTest : public DiskRescueTest {
protected:
    const std::string map = Path("disk.map");
    Rescue WithMap(int retries = 0) const { return {retries, map.c_str(), false}; }
};

TEST_F(MapTest, AFirstRunWritesTheImageAndAMapOfWhatItRead)
{
    device.unreadable = {100, 101, 700};
    EXPECT_FALSE(CopyWith(WithMap()));
    EXPECT_EQ(printed, std::string(kVProgress) + SectorLines("Can't read Real disk sector", 100, 101)
                           + "Can't read Real disk sector 700\n" + AccountLine("read", {100, 101, 700})
                           + LaterRunLine("A:", image, map));
    EXPECT_EQ(ReadMapBlocks(map), (std::vector<MapBlock>{{0, 0xC800, '+'},
                                                         {0xC800, 0x400, '-'},
                                                         {0xCC00, 0x4AC00, '+'},
                                                         {0x57800, 0x200, '-'},
                                                         {0x57A00, 0x5C600, '+'}}));
    EXPECT_EQ(ReadFileBytes(image).size(), 737280u);
}

// The reads of the device, in order.
std::vector<std::string> ReadCalls(const std::vector<std::string>& calls)
{
    std::vector<std::string> reads;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(reads),
                 [](const std::string& call) { return call.rfind("Read", 0) == 0; });
    return reads;
}

// The later run may be from another drive: it reads what is missing a track
// side per call, each sector alone where that call fails, and ends 0 with the
// whole disk in the image.
TEST_F(MapTest, ALaterRunFillsInTheSectorsTheMapLacks)
{
    device.unreadable = {100, 101, 700};
    CopyWith(WithMap());
    device = FakeSectorDevice();
    device.failingReads = {{101, 2}};  // the track call and the sector alone
    EXPECT_TRUE(CopyWith(WithMap(2)));
    EXPECT_EQ(printed, "Reading 3 sectors that " + map + " does not mark as read...\n"
                           "Can't read Real disk sector 101\nReal disk sector 101 read on try 2.\n");
    EXPECT_EQ(ReadFileBytes(image), device.disk);
    EXPECT_EQ(ReadMapBlocks(map), (std::vector<MapBlock>{{0, 737280, '+'}}));
    EXPECT_EQ(ReadCalls(device.calls), (std::vector<std::string>{"Read 99+9", "Read 693+9", "Read 100", "Read 101",
                                                                 "Read 1439", "Read 101"}));
    // Nothing is missing any more: one track side tells the disk.
    device.calls.clear();
    EXPECT_TRUE(CopyWith(WithMap()));
    EXPECT_EQ(ReadCalls(device.calls), (std::vector<std::string>{"Read 0+9"}));
}

// A map of a disk that went away at sector 18: the 1,422 sectors missing
// take one call per track side, and one before them for the disk's proof.
TEST_F(MapTest, ALaterRunReadsATrackSidePerCall)
{
    device.goneAt = 18;
    CopyWith(WithMap());
    device = FakeSectorDevice();
    EXPECT_TRUE(CopyWith(WithMap()));
    EXPECT_EQ(ReadFileBytes(image), device.disk);
    std::vector<std::string> expected = {"Read 0+9"};
    for (int first = 18; first < 1440; first += 9)
        expected.push_back("Read " + std::to_string(first) + "+9");
    EXPECT_EQ(ReadCalls(device.calls), expected);
}

// Another disk is refused by the first sector that differs from the image,
// whichever track side tells: a sibling of a set (same boot sector and FAT),
// or one whose first sectors do not read now. The same disk whose sectors 0
// and 1 fail now is still told by another track side. A drive that reads no
// track side in one call tells the disk by sectors alone.
TEST_F(MapTest, ALaterRunReadsAnyTrackSideToTellTheDisk)
{
    device.unreadable = {700};
    CopyWith(WithMap());
    const Bytes imageBefore = ReadFileBytes(image);
    const Bytes mapBefore = ReadFileBytes(map);
    const Bytes first = device.disk;
    Bytes sibling = DiskPattern(1440, 2);
    std::copy_n(first.begin(), 15 * 512, sibling.begin());
    struct Case {
        const char* name;
        Bytes disk;
        std::set<DWORD> unreadable;
        bool failTrackCalls;
        bool same;
    } cases[] = {
        {"sibling", sibling, {}, false, false},
        {"other disk, sectors 0 and 1 unreadable", DiskPattern(1440, 3), {0, 1}, false, false},
        {"same disk, sectors 0 and 1 unreadable", first, {0, 1}, false, true},
        {"same disk, no track calls", first, {}, true, true},
    };
    for (const Case& c : cases) {
        WriteFileBytes(image, imageBefore);
        WriteFileBytes(map, mapBefore);
        device = FakeSectorDevice();
        device.disk = c.disk;
        device.unreadable = c.unreadable;
        device.failTrackCalls = c.failTrackCalls;
        EXPECT_EQ(CopyWith(WithMap()), c.same) << c.name;
        if (c.same) {
            EXPECT_EQ(ReadFileBytes(image), first) << c.name;
            continue;
        }
        EXPECT_EQ(printed, "The disk in the drive is not the disk of " + image + " (sector 693 differs); "
                           "nothing was changed.\n") << c.name;
        EXPECT_EQ(ReadFileBytes(image), imageBefore) << c.name;
        EXPECT_EQ(ReadFileBytes(map), mapBefore) << c.name;
    }
}

// A disk of which no sector that the map marks as read reads now does not
// show that it is the image's: nothing is read into the image.
TEST_F(MapTest, ALaterRunThatReadsNoFinishedSectorChangesNothing)
{
    device.unreadable = {700};
    CopyWith(WithMap());
    const Bytes imageBefore = ReadFileBytes(image);
    device = FakeSectorDevice();
    for (DWORD sector = 0; sector < 1440; ++sector)
        device.unreadable.insert(sector);
    device.unreadable.erase(700);
    EXPECT_FALSE(CopyWith(WithMap()));
    EXPECT_EQ(printed, "None of the sectors that " + map + " marks as read reads now: nothing shows that the disk "
                       "in the drive is the disk of " + image + "; nothing was changed.\n");
    EXPECT_EQ(ReadFileBytes(image), imageBefore);
    EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "Read 700"), 0);
}

// What the map and the image say must agree, and an image no map describes
// is not overwritten by a first run.
TEST_F(MapTest, RefusesAnImageThatDoesNotMatchItsMap)
{
    device.unreadable = {700};
    CopyWith(WithMap());
    WriteFileBytes(image, Bytes(368640, 0));
    EXPECT_FALSE(CopyWith(WithMap()));
    EXPECT_EQ(printed, image + " is 368640 bytes; its map " + map + " has 737280.\n");
    EXPECT_EQ(ReadFileBytes(image), Bytes(368640, 0));
    std::filesystem::remove(map);
    EXPECT_FALSE(CopyWith(WithMap()));
    EXPECT_EQ(printed, image + " exists and its map " + map + " does not; name a new image, or the map of this one.\n");
    EXPECT_EQ(device.calls.back(), "Close");
    WriteFileBytes(map, {'x', '\n'});
    EXPECT_FALSE(CopyWith(WithMap()));
    EXPECT_EQ(printed, map + " is not a map of the sectors of an image.\n");
}

// With a map, what was read before the disk went away is kept: the map
// marks the rest as not tried, for the next run.
TEST_F(MapTest, ADiskThatGoesAwayLeavesTheMapOfWhatWasRead)
{
    device.goneAt = 441;
    EXPECT_FALSE(CopyWith(WithMap()));
    EXPECT_EQ(printed, std::string(kVProgress) + "The disk went away at sector 441.\n" + LaterRunLine("A:", image, map));
    EXPECT_EQ(ReadMapBlocks(map), (std::vector<MapBlock>{{0, 441 * 512, '+'}, {441 * 512, 999 * 512, '?'}}));
    device = FakeSectorDevice();
    EXPECT_TRUE(CopyWith(WithMap()));
    EXPECT_EQ(ReadFileBytes(image), device.disk);
}

}  // namespace
