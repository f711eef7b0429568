// V, R and R's read back move a track side of 9 sectors a device call, and
// fall back to single sectors for a track whose call failed. What they
// print, store and return must be what moving one sector a call gives: the
// model of that here is a plain loop over the sectors.
#include "command_fixture.h"
#include "progress_lines.h"

#include "../src/commands/commands.h"

#include <algorithm>
#include <ostream>

namespace {

struct TrackCase {
    const char* name;
    std::set<DWORD> bad;        // sectors that fail: unreadable for V, unwritable for R, dropped for R /V
    bool failTrackCalls = false;  // every call of more than one sector fails, as one that moves a short count
    uint32_t diskSectors = 1440;  // a smaller disk, whose size the system does not tell
};

std::ostream& operator<<(std::ostream& out, const TrackCase& c) { return out << c.name; }

const TrackCase kCases[] = {
    {"clean", {}},
    {"one bad sector", {13}},
    {"two bad sectors of a track", {11, 15}},
    {"all nine of a track", {9, 10, 11, 12, 13, 14, 15, 16, 17}},
    {"first and last of a track", {18, 26}},
    {"first and last of the disk", {0, 1439}},
    {"short track calls", {}, true},
    {"short track calls and a bad sector", {700}, true},
    {"smaller disk", {}, false, 640},
};

class TrackTransfers : public CommandTest, public ::testing::WithParamInterface<TrackCase> {
protected:
    void SetUp() override
    {
        device = FakeSectorDevice(GetParam().diskSectors);
        device.failTrackCalls = GetParam().failTrackCalls;
        device.sizeKnown = GetParam().diskSectors == 1440;
    }

    // The sectors that fail, those past the end of a smaller disk included.
    bool Fails(DWORD sector) const
    {
        return GetParam().bad.count(sector) != 0 || sector >= GetParam().diskSectors;
    }

    size_t DeviceCalls() const { return device.calls.size() - 2 * static_cast<size_t>(device.opens); }
};

TEST_P(TrackTransfers, VAsOneSectorACall)
{
    device.unreadable = GetParam().bad;
    const bool result = Run([&] { return CopyDiskToImage("A:", Path("disk.dsk").c_str(), -1); });
    std::string lines = kVProgress;
    Bytes image;
    std::vector<uint32_t> unread;
    for (DWORD sector = 0; sector < 1440; ++sector) {
        const Bytes stored = Fails(sector) ? Bytes(512, 0) : SectorOf(device.disk, sector);
        image.insert(image.end(), stored.begin(), stored.end());
        if (Fails(sector)) {
            lines += "Can't read Real disk sector " + std::to_string(sector) + "\n";
            unread.push_back(sector);
        }
    }
    const bool allRead = unread.empty();
    EXPECT_EQ(printed, lines + AccountLine("read", unread)
                           + (allRead ? "" : LaterRunLine("A:", Path("disk.dsk"), Path("disk.map"))));
    EXPECT_EQ(ReadFileBytes(Path("disk.dsk")), image);
    EXPECT_EQ(result, allRead);
    if (std::string(GetParam().name) == "clean") {
        EXPECT_EQ(DeviceCalls(), 161u) << "sector 0 for the media type, then a track side a call";
    }
}

TEST_P(TrackTransfers, RAsOneSectorACall)
{
    device.unwritable = GetParam().bad;
    const Bytes before = device.disk;
    const Bytes source = DiskPattern(1440, 4);
    WriteFileBytes(Path("in.dsk"), source);
    const bool result = Run([&] { return CopyImageToDisk(Path("in.dsk").c_str(), "A:", false); });
    std::string lines = kRProgress;
    Bytes disk = before;
    std::vector<uint32_t> unwritten;
    for (DWORD sector = 0; sector < 1440; ++sector) {
        if (Fails(sector)) {
            lines += "Can't write Real disk sector " + std::to_string(sector) + "\n";
            unwritten.push_back(sector);
        } else if (sector < GetParam().diskSectors) {
            std::copy_n(source.begin() + sector * 512, 512, disk.begin() + sector * 512);
        }
    }
    lines += AccountLine("written", unwritten);
    EXPECT_EQ(printed, lines);
    EXPECT_EQ(device.disk, disk);
    EXPECT_EQ(result, lines == kRProgress);
    if (std::string(GetParam().name) == "clean") {
        EXPECT_EQ(DeviceCalls(), 160u) << "a track side a call";
    }
}

TEST_P(TrackTransfers, RWithVerifyAsOneSectorACall)
{
    device.droppedWrites = GetParam().bad;
    WriteFileBytes(Path("in.dsk"), DiskPattern(1440, 4));
    const bool result = Run([&] { return CopyImageToDisk(Path("in.dsk").c_str(), "A:", true); });
    std::string written;
    std::string verified;
    std::vector<uint32_t> unwritten;
    std::vector<uint32_t> differing;
    for (DWORD sector = 0; sector < 1440; ++sector) {
        if (sector >= GetParam().diskSectors) {
            written += "Can't write Real disk sector " + std::to_string(sector) + "\n";
            unwritten.push_back(sector);
        }
        if (Fails(sector)) {
            verified += "Can't verify Real disk sector " + std::to_string(sector) + "\n";
            differing.push_back(sector);
        }
    }
    EXPECT_EQ(printed, kRProgress + written + AccountLine("written", unwritten) + kVerifyProgress + verified
                           + DifferLine("the image", differing));
    EXPECT_EQ(result, written.empty() && verified.empty());
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackTransfers, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

// A write-protected disk stops R at its first sector, as one sector a call
// does: the track's call fails, and sector 0 alone tells why.
TEST(TrackTransfersOfAWriteProtectedDisk, StopAtSector0)
{
    FakeSectorDevice device;
    device.writeProtected = true;
    InstalledDevice installed(device);
    TempDir dir;
    WriteFileBytes(dir / "in.dsk", DiskPattern(1440, 4));
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(CopyImageToDisk((dir / "in.dsk").c_str(), "A:", true));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string(kRProgress) + "Can't write Real disk sector 0\nThe disk is write-protected.\n");
    EXPECT_EQ(device.calls, (std::vector<std::string>{"Open", "Write 0+9", "Write 0", "Close"}));
}

}  // namespace
