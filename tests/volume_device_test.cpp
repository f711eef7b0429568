// The volume device's own sequence of system calls.
#include "../src/sector/volume_sector_device.h"
#include "fake_windows_api.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

const char kLock[] = "DeviceIoControl volume 00090018 no buffers";
const char kDismount[] = "DeviceIoControl volume 00090020 no buffers";
const char kUnlock[] = "DeviceIoControl volume 0009001C no buffers";
const char kGeometry[] = "DeviceIoControl volume 00070000 buffers";
const char kLength[] = "DeviceIoControl volume 0007405C buffers";

class VolumeDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { g_fakeApi = FakeWindowsApi(); }
    VolumeSectorDevice device;
};

TEST_F(VolumeDeviceTest, OpenOpensAndLocksTheVolumeOfTheDriveLetter)
{
    for (const auto& [drive, name] : {std::pair<int, std::string>{0, "A"}, {2, "C"}, {25, "Z"}}) {
        g_fakeApi.calls.clear();
        SetLastError(99);
        EXPECT_EQ(device.Open(drive, GENERIC_READ | GENERIC_WRITE), kFakeVolume);
        EXPECT_EQ(GetLastError(), 0u);
        EXPECT_EQ(g_fakeApi.calls, (Calls{"CreateFileA \\\\.\\" + name + ": C0000000 3 - 3 0 -", kLock, kGeometry}));
    }
}

// Once locked, the volume must be a floppy disk, or it is closed again: by
// its media where the system tells it, else by its size where the system
// gives one.
TEST_F(VolumeDeviceTest, OnlyAFloppyDiskOpens)
{
    const struct {
        const char* what;
        MEDIA_TYPE media;
        bool geometryKnown;
        int64_t lengthInfo;
        int64_t fileSize;
        const char* reason;  // null: it opens
        Calls asked;
    } cases[] = {
        {"720 KB floppy", F3_720_512, true, -1, -1, nullptr, {kGeometry}},
        {"1.44 MB floppy", F3_1Pt44_512, true, -1, -1, nullptr, {kGeometry}},
        {"hard disk", FixedMedia, true, -1, -1, "E: is not a floppy drive", {kGeometry}},
        {"USB stick", RemovableMedia, true, -1, -1, "E: is not a floppy drive", {kGeometry}},
        {"length of 16 GB", Unknown, false, 16013942784, -1, "E: 16013942784 bytes, too large for a floppy disk",
         {kGeometry, kLength}},
        {"length of 2.88 MB", Unknown, false, 2949120, -1, nullptr, {kGeometry, kLength}},
        {"image of 10 MB", Unknown, false, -1, 10485760, "E: 10485760 bytes, too large for a floppy disk",
         {kGeometry, kLength, "GetFileSizeEx volume"}},
        {"nothing told", Unknown, false, -1, -1, nullptr, {kGeometry, kLength, "GetFileSizeEx volume"}},
    };
    for (const auto& c : cases) {
        g_fakeApi = FakeWindowsApi();
        g_fakeApi.media = c.media;
        g_fakeApi.geometryKnown = c.geometryKnown;
        g_fakeApi.lengthInfo = c.lengthInfo;
        g_fakeApi.fileSize = c.fileSize;
        HANDLE handle = device.Open(4, GENERIC_READ | GENERIC_WRITE);
        Calls expected = {"CreateFileA \\\\.\\E: C0000000 3 - 3 0 -", kLock};
        expected.insert(expected.end(), c.asked.begin(), c.asked.end());
        if (c.reason != nullptr) {
            EXPECT_EQ(handle, nullptr) << c.what;
            EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED) << c.what;
            EXPECT_EQ(g_fakeApi.keptReason, c.reason) << c.what;
            expected.push_back("CloseHandle volume");
        } else {
            EXPECT_EQ(handle, kFakeVolume) << c.what;
            EXPECT_EQ(GetLastError(), 0u) << c.what;
        }
        EXPECT_EQ(g_fakeApi.calls, expected) << c.what;
    }
}

TEST_F(VolumeDeviceTest, OpenPassesTheAccessItIsGiven)
{
    device.Open(1, GENERIC_READ);
    EXPECT_EQ(g_fakeApi.calls.front(), "CreateFileA \\\\.\\B: 80000000 3 - 3 0 -");
}

TEST_F(VolumeDeviceTest, AFailedCreateGivesNullWithItsError)
{
    g_fakeApi.createError = ERROR_FILE_NOT_FOUND;
    EXPECT_EQ(device.Open(0, GENERIC_READ | GENERIC_WRITE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(g_fakeApi.calls.size(), 1u);
}

TEST_F(VolumeDeviceTest, ARefusedLockClosesTheVolumeAgain)
{
    g_fakeApi.lockError = ERROR_ACCESS_DENIED;
    EXPECT_EQ(device.Open(0, GENERIC_READ | GENERIC_WRITE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(g_fakeApi.calls, (Calls{"CreateFileA \\\\.\\A: C0000000 3 - 3 0 -", kLock, "CloseHandle volume"}));
}

// A flush that fails is the one failure Close reports: what was written is
// not on the disk.
TEST_F(VolumeDeviceTest, CloseFlushesDismountsUnlocksAndClosesWhateverFails)
{
    EXPECT_TRUE(device.Close(nullptr));
    EXPECT_TRUE(g_fakeApi.calls.empty());
    for (bool failing : {false, true}) {
        g_fakeApi.calls.clear();
        g_fakeApi.flushFails = failing;
        g_fakeApi.controlsFail = failing;
        g_fakeApi.closeFails = failing;
        EXPECT_EQ(device.Close(kFakeVolume), failing ? FALSE : TRUE);
        EXPECT_EQ(g_fakeApi.calls, (Calls{"FlushFileBuffers volume", kDismount, kUnlock, "CloseHandle volume"}))
            << failing;
    }
    g_fakeApi = FakeWindowsApi();
    g_fakeApi.controlsFail = true;
    g_fakeApi.closeFails = true;
    EXPECT_TRUE(device.Close(kFakeVolume)) << "only the flush counts";
}

TEST_F(VolumeDeviceTest, SectorsAreMovedAtSectorTimes512WhateverTheDriveIndex)
{
    BYTE buffer[512] = {};
    EXPECT_TRUE(device.ReadSector(kFakeVolume, 5, 1, buffer));
    EXPECT_TRUE(device.WriteSector(kFakeVolume, 0, 1439, buffer));
    EXPECT_EQ(g_fakeApi.calls, (Calls{"SetFilePointer volume 512 - 0", "ReadFile volume 512",
                                      "SetFilePointer volume 736768 - 0", "WriteFile volume 512"}));
}

// A track side is one seek and one transfer of its 4,608 bytes.
TEST_F(VolumeDeviceTest, ATrackSideIsOneSeekAndOneTransfer)
{
    BYTE buffer[9 * 512] = {};
    g_fakeApi.bytesMoved = 9 * 512;
    EXPECT_TRUE(device.ReadSectors(kFakeVolume, 0, 9, 9, buffer));
    EXPECT_TRUE(device.WriteSectors(kFakeVolume, 0, 1431, 9, buffer));
    EXPECT_EQ(g_fakeApi.calls, (Calls{"SetFilePointer volume 4608 - 0", "ReadFile volume 4608",
                                      "SetFilePointer volume 732672 - 0", "WriteFile volume 4608"}));
}

// The system reports success past the end of a smaller disk with nothing
// moved, or with less than asked for.
TEST_F(VolumeDeviceTest, ATransferThatMovesLessThanAskedFails)
{
    BYTE buffer[9 * 512] = {};
    for (DWORD moved : {0u, 511u}) {
        g_fakeApi.bytesMoved = moved;
        EXPECT_FALSE(device.ReadSector(kFakeVolume, 0, 640, buffer)) << moved;
        EXPECT_FALSE(device.WriteSector(kFakeVolume, 0, 640, buffer)) << moved;
    }
    for (DWORD moved : {512u, 8u * 512}) {
        g_fakeApi.bytesMoved = moved;
        EXPECT_FALSE(device.ReadSectors(kFakeVolume, 0, 639, 9, buffer)) << moved;
        EXPECT_FALSE(device.WriteSectors(kFakeVolume, 0, 639, 9, buffer)) << moved;
    }
}

}  // namespace
