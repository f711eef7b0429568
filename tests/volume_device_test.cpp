// The volume device's own sequence of system calls.
#include "../src/sector/volume_sector_device.h"
#include "fake_windows_api.h"

#include <gtest/gtest.h>

#include <algorithm>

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
        EXPECT_EQ(g_fakeApi.calls, (Calls{"CreateFileA \\\\.\\" + name + ": C0000000 3 - 3 0 -", kGeometry, kLock}));
    }
}

// Before it is locked, the volume must be a floppy disk, or it is closed
// again: by its media where the system tells it, else by its size where the
// system gives one; a drive of which the system tells neither may be any
// disk and is refused too. The size, in sectors, is what the device then
// says the disk holds.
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
        DWORD sectors;  // that the disk holds, once open
    } cases[] = {
        {"720 KB floppy", F3_720_512, true, -1, -1, nullptr, {kGeometry}, 1440},
        {"1.44 MB floppy", F3_1Pt44_512, true, -1, -1, nullptr, {kGeometry}, 1440},
        {"hard disk", FixedMedia, true, -1, -1, "E: is not a floppy drive", {kGeometry}, 0},
        {"USB stick", RemovableMedia, true, -1, -1, "E: is not a floppy drive", {kGeometry}, 0},
        {"length of 16 GB", Unknown, false, 16013942784, -1, "E: 16013942784 bytes, too large for a floppy disk",
         {kGeometry, kLength}, 0},
        {"length of 2.88 MB", Unknown, false, 2949120, -1, nullptr, {kGeometry, kLength}, 5760},
        {"image of 10 MB", Unknown, false, -1, 10485760, "E: 10485760 bytes, too large for a floppy disk",
         {kGeometry, kLength, "GetFileSize volume"}, 0},
        {"image of 360 KB", Unknown, false, -1, 368640, nullptr, {kGeometry, kLength, "GetFileSize volume"}, 720},
        // Both halves of the size count: the low one alone would be 720 KB.
        {"image of 4 GB and 720 KB", Unknown, false, -1, 4295704576,
         "E: 4295704576 bytes, too large for a floppy disk", {kGeometry, kLength, "GetFileSize volume"}, 0},
        {"nothing told", Unknown, false, -1, -1, "E: is not a floppy drive",
         {kGeometry, kLength, "GetFileSize volume"}, 0},
        {"a size of 0", Unknown, false, -1, 0, "E: is not a floppy drive", {kGeometry, kLength, "GetFileSize volume"},
         0},
    };
    for (const auto& c : cases) {
        g_fakeApi = FakeWindowsApi();
        g_fakeApi.media = c.media;
        g_fakeApi.geometryKnown = c.geometryKnown;
        g_fakeApi.lengthInfo = c.lengthInfo;
        g_fakeApi.fileSize = c.fileSize;
        HANDLE handle = device.Open(4, GENERIC_READ | GENERIC_WRITE);
        Calls expected = {"CreateFileA \\\\.\\E: C0000000 3 - 3 0 -"};
        expected.insert(expected.end(), c.asked.begin(), c.asked.end());
        if (c.reason != nullptr) {
            EXPECT_EQ(handle, nullptr) << c.what;
            EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED) << c.what;
            EXPECT_EQ(g_fakeApi.keptReason, c.reason) << c.what;
            expected.push_back("CloseHandle volume");
        } else {
            expected.push_back(kLock);
            EXPECT_EQ(handle, kFakeVolume) << c.what;
            EXPECT_EQ(GetLastError(), 0u) << c.what;
        }
        EXPECT_EQ(g_fakeApi.calls, expected) << c.what;
        if (handle != nullptr) {
            EXPECT_EQ(device.DiskSectors(handle, 4), c.sectors) << c.what;
        }
    }
}

// A floppy drive with no disk in it is no other disk: the system's reason,
// and nothing locked.
TEST_F(VolumeDeviceTest, ADriveWithNoDiskGivesTheSystemsReason)
{
    g_fakeApi.geometryKnown = false;
    g_fakeApi.geometryError = ERROR_NOT_READY;
    EXPECT_EQ(device.Open(0, GENERIC_READ), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
    EXPECT_EQ(g_fakeApi.keptReason, "");
    EXPECT_EQ(g_fakeApi.calls.back(), "CloseHandle volume");
    EXPECT_EQ(std::count(g_fakeApi.calls.begin(), g_fakeApi.calls.end(), kLock), 0);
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
    EXPECT_EQ(g_fakeApi.calls,
              (Calls{"CreateFileA \\\\.\\A: C0000000 3 - 3 0 -", kGeometry, kLock, "CloseHandle volume"}));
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

// Whether the disk is still there: the system's check of the medium, then
// its size.
TEST_F(VolumeDeviceTest, TheDiskIsThereUntilTheCheckOrItsSizeSaysOtherwise)
{
    struct Case {
        const char* name;
        DWORD checkError;
        bool sizeAtOpen;
        bool sizeNow;  // geometry, else a length of 0
        BOOL present;
    } cases[] = {
        {"there", 0, true, true, TRUE},
        {"no medium", ERROR_NOT_READY, true, true, FALSE},
        {"no medium in the drive", ERROR_NO_MEDIA_IN_DRIVE, true, true, FALSE},
        {"drive unplugged", ERROR_DEVICE_NOT_CONNECTED, true, true, FALSE},
        {"drive gone", ERROR_DEV_NOT_EXIST, true, true, FALSE},
        {"another disk put in", ERROR_MEDIA_CHANGED, true, true, FALSE},
        {"check unknown to the system", ERROR_INVALID_FUNCTION, true, true, TRUE},
        {"a bad sector's error", ERROR_CRC, true, true, TRUE},
        {"size now nothing", 0, true, false, FALSE},
    };
    for (const Case& c : cases) {
        g_fakeApi = FakeWindowsApi();
        g_fakeApi.geometryKnown = c.sizeAtOpen;
        ASSERT_EQ(device.Open(0, GENERIC_READ), kFakeVolume) << c.name;
        g_fakeApi.checkVerifyError = c.checkError;
        g_fakeApi.geometryKnown = c.sizeNow;
        g_fakeApi.lengthInfo = c.sizeAtOpen ? 0 : -1;
        g_fakeApi.calls.clear();
        EXPECT_EQ(device.DiskPresent(kFakeVolume, 0), c.present) << c.name;
        EXPECT_EQ(g_fakeApi.calls.front(), "DeviceIoControl volume 00074800 no buffers") << c.name;
        device.Close(kFakeVolume);
    }
}

// One IOCTL_DISK_FORMAT_TRACKS for each track side, which it names as its
// first and last: 720 KB or 640 KB media, on head 0 alone for a
// single-sided disk. Only the first asks whether the drive can.
TEST_F(VolumeDeviceTest, AFormatIsOneCallForEachTrackSide)
{
    const struct {
        DiskFormat format;
        MEDIA_TYPE media;
    } cases[] = {
        {{2, 9, 0xF9, 3}, F3_720_512},
        {{2, 8, 0xFB, 2}, F3_640_512},
        {{1, 9, 0xF8, 2}, F3_720_512},
        {{1, 8, 0xFA, 1}, F3_640_512},
    };
    for (const auto& c : cases) {
        g_fakeApi = FakeWindowsApi();
        for (DWORD cylinder : {0u, 1u, 79u}) {
            for (DWORD head = 0; head < c.format.heads; ++head)
                EXPECT_TRUE(device.FormatTrack(kFakeVolume, 0, cylinder, head, c.format));
        }
        std::vector<std::string> formats;
        for (const FORMAT_PARAMETERS& p : g_fakeApi.formats)
            formats.push_back(std::to_string(p.MediaType) + " " + std::to_string(p.StartCylinderNumber) + "-"
                              + std::to_string(p.EndCylinderNumber) + " " + std::to_string(p.StartHeadNumber) + "-"
                              + std::to_string(p.EndHeadNumber));
        const std::string media = std::to_string(c.media);
        const Calls expected = c.format.heads == 2
            ? Calls{media + " 0-0 0-0", media + " 0-0 1-1", media + " 1-1 0-0", media + " 1-1 1-1",
                    media + " 79-79 0-0", media + " 79-79 1-1"}
            : Calls{media + " 0-0 0-0", media + " 1-1 0-0", media + " 79-79 0-0"};
        EXPECT_EQ(formats, expected) << c.format.sectorsPerTrack << " sectors, " << c.format.heads << " heads";
        EXPECT_EQ(std::count(g_fakeApi.calls.begin(), g_fakeApi.calls.end(), "DeviceIoControl volume 00070C00 buffers"),
                  1);
    }
}

// A drive that lists the media it formats is not asked for others; one
// that lists none is left to try; a failed format keeps its error.
TEST_F(VolumeDeviceTest, AFormatTheDriveDoesNotListIsRefused)
{
    const DiskFormat format640 = {2, 8, 0xFB, 2};
    const std::vector<MEDIA_TYPE> only720 = {F3_1Pt44_512, F3_720_512};
    g_fakeApi.mediaTypes = &only720;
    EXPECT_FALSE(device.FormatTrack(kFakeVolume, 0, 0, 0, format640));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_TRUE(g_fakeApi.formats.empty());
    EXPECT_TRUE(device.FormatTrack(kFakeVolume, 0, 0, 0, {2, 9, 0xF9, 3}));

    g_fakeApi = FakeWindowsApi();
    g_fakeApi.formatError = ERROR_WRITE_PROTECT;
    EXPECT_FALSE(device.FormatTrack(kFakeVolume, 0, 0, 0, format640));
    EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
    EXPECT_EQ(g_fakeApi.formats.size(), 1u);
}

// Between the disks of a box: the volume, opened without a lock, is asked
// whether a disk is in the drive; "not ready" or "no media" from the open or
// the question is a drive without one, "media changed" another disk put in
// since the last question, any other failure a drive that does not tell.
TEST_F(VolumeDeviceTest, TheDiskInTheDriveIsAskedOfTheVolume)
{
    const struct {
        DWORD createError;
        DWORD checkVerifyError;
        DiskPresence presence;
    } cases[] = {{0, 0, DiskPresence::Present},
                 {0, ERROR_NOT_READY, DiskPresence::Absent},
                 {0, ERROR_NO_MEDIA_IN_DRIVE, DiskPresence::Absent},
                 {ERROR_NOT_READY, 0, DiskPresence::Absent},
                 {0, ERROR_MEDIA_CHANGED, DiskPresence::Changed},
                 {0, ERROR_INVALID_FUNCTION, DiskPresence::Untold},
                 {ERROR_FILE_NOT_FOUND, 0, DiskPresence::Untold}};
    for (const auto& c : cases) {
        g_fakeApi = FakeWindowsApi();
        g_fakeApi.createError = c.createError;
        g_fakeApi.checkVerifyError = c.checkVerifyError;
        EXPECT_EQ(device.DiskInDrive(1), c.presence) << c.createError << " " << c.checkVerifyError;
        EXPECT_EQ(g_fakeApi.calls.front(), "CreateFileA \\\\.\\B: 80000000 3 - 3 0 -");
        if (c.createError == 0) {
            EXPECT_EQ(g_fakeApi.calls, (Calls{"CreateFileA \\\\.\\B: 80000000 3 - 3 0 -",
                                              "DeviceIoControl volume 002D4800 no buffers", "CloseHandle volume"}));
        }
    }
}

}  // namespace
