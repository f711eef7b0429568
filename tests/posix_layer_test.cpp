// The Linux layer under the volume device: drive letters backed by image
// files, the last-error values it leaves, and where sectors land.
#include "../src/platform/posix_disk_kind.h"
#include "../src/sector/disk_opening.h"
#include "../src/sector/volume_sector_device.h"
#include "../src/sector/vwin32_sector_device.h"
#include "block_devices.h"
#include "exclusive_holder.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class PosixLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = dir / "drive.img";
        WriteFileBytes(image, DiskPattern(1440));
        setenv("VLDK_DRIVE_A", image.c_str(), 1);
    }
    void TearDown() override { unsetenv("VLDK_DRIVE_A"); }

    TempDir dir;
    std::string image;
    VolumeSectorDevice device;
};

TEST_F(PosixLayerTest, AGoodOpenLeavesLastErrorZero)
{
    SetLastError(1234);
    HANDLE handle = device.Open(0, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    device.Close(handle);
}

TEST_F(PosixLayerTest, DrivesThatAreNotThereAreNotFound)
{
    const int descriptors = OpenDescriptorCount();
    for (int drive : {16, 25}) {
        SetLastError(0);
        EXPECT_EQ(device.Open(drive, GENERIC_READ | GENERIC_WRITE), nullptr) << drive;
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << drive;
    }
    setenv("VLDK_DRIVE_A", (dir / "missing.img").c_str(), 1);
    EXPECT_EQ(device.Open(0, GENERIC_READ | GENERIC_WRITE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    setenv("VLDK_DRIVE_A", "", 1);
    EXPECT_EQ(device.Open(0, GENERIC_READ | GENERIC_WRITE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

// A drive parameter that is a path binds the drive index after Z to it.
TEST_F(PosixLayerTest, ADriveNamedByItsPath)
{
    const std::string other = dir / "other.img";
    WriteFileBytes(other, DiskPattern(1440, 7));
    const BYTE drive = BindDrivePath(other.c_str());
    HANDLE handle = device.Open(drive, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(handle, nullptr);
    BYTE sector[512];
    EXPECT_TRUE(device.ReadSector(handle, drive, 5, sector));
    EXPECT_EQ(Bytes(sector, sector + 512), SectorPattern(5, 7));
    EXPECT_TRUE(device.WriteSector(handle, drive, 1, SectorPattern(1, 8).data()));
    device.Close(handle);
    EXPECT_EQ(SectorOf(ReadFileBytes(other), 1), SectorPattern(1, 8));
    EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440)) << "A: is untouched";
}

// The line that says why a drive did not open names the device or file
// behind it, or for a letter without one, the variable that would name one;
// for one that is not there, also how drives are named.
TEST_F(PosixLayerTest, ARefusedOpenKeepsItsReason)
{
    ExclusiveHolder holder(image);
    ASSERT_TRUE(holder.holding());
    const std::string missing = dir / "missing.img";
    const struct {
        std::string drive;  // as the drive parameter gives it
        DWORD error;
        std::string reason;
    } cases[] = {
        {"Q:", ERROR_FILE_NOT_FOUND, "Q: has no drive; VLDK_DRIVE_Q names one"},
        {missing, ERROR_FILE_NOT_FOUND,
         missing + ": No such file or directory; a drive is A: to Z: (VLDK_DRIVE_A..Z) or a device (/dev/sdb)"},
        {dir.path(), ERROR_NOT_SUPPORTED, dir.path() + ": not a disk"},
        {"/dev/null", ERROR_NOT_SUPPORTED, "/dev/null: not a disk"},
        {"A:", ERROR_LOCK_VIOLATION, image + ": in use by another program"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(device.Open(DriveIndexFromParameter(c.drive.c_str()), GENERIC_READ | GENERIC_WRITE), nullptr)
            << c.drive;
        EXPECT_EQ(GetLastError(), c.error) << c.drive;
        EXPECT_EQ(DescribeOpenFailure(GetLastError()), c.reason) << c.drive;
    }
}

// Device names that are not "\\.\X:" stand for no drive; each is read no
// further than its end (a heap copy of its own size shows any read past it).
TEST_F(PosixLayerTest, DeviceNamesOfNoDrive)
{
    for (const std::string name : {"\\\\.\\", "\\\\.\\A", "\\\\.\\A:x", "\\\\.\\1:", "\\\\.\\::", "\\\\.\\AB:"}) {
        auto exact = std::make_unique<char[]>(name.size() + 1);
        std::memcpy(exact.get(), name.c_str(), name.size() + 1);
        EXPECT_EQ(CreateFileA(exact.get(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
                  INVALID_HANDLE_VALUE)
            << name;
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND) << name;
        EXPECT_EQ(DescribeOpenFailure(GetLastError()), name + ": no such drive");
    }
}

// Like a write-protected floppy on Windows: the disk opens, reads work and
// every write fails with ERROR_WRITE_PROTECT; the lock holds as for any disk.
TEST_F(PosixLayerTest, AnImageWithoutWritePermissionOpensForReadingOnly)
{
    ReadOnlyFile readOnly(dir.path(), "drive.img");
    ASSERT_TRUE(readOnly.readOnly());
    setenv("VLDK_DRIVE_A", readOnly.path().c_str(), 1);
    HANDLE handle = device.Open(0, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    BYTE sector[512];
    EXPECT_TRUE(device.ReadSector(handle, 0, 1439, sector));
    EXPECT_EQ(Bytes(sector, sector + 512), SectorPattern(1439));
    SetLastError(0);
    EXPECT_FALSE(device.WriteSector(handle, 0, 0, sector));
    EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
    EXPECT_EQ(device.Open(0, GENERIC_READ | GENERIC_WRITE), nullptr);
    EXPECT_EQ(DescribeOpenFailure(GetLastError()), readOnly.path() + ": in use by another program");
    device.Close(handle);
    EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440));
}

TEST_F(PosixLayerTest, ARefusedLockLeavesNothingOpen)
{
    HANDLE first = device.Open(0, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(first, nullptr);
    const int descriptors = OpenDescriptorCount();
    EXPECT_EQ(device.Open(0, GENERIC_READ | GENERIC_WRITE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    device.Close(first);
    {
        ExclusiveHolder holder(image, ExclusiveHolder::FileLock::Posix);
        ASSERT_TRUE(holder.holding());
        EXPECT_EQ(device.Open(0, GENERIC_READ | GENERIC_WRITE), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    }
    HANDLE again = device.Open(0, GENERIC_READ | GENERIC_WRITE);
    EXPECT_NE(again, nullptr) << "Close gave the lock back";
    device.Close(again);
}

// The drive index of a transfer has no effect: the handle alone names the disk.
TEST_F(PosixLayerTest, SectorsLieAtTheirOffsets)
{
    HANDLE handle = device.Open(0, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(handle, nullptr);
    const Bytes one = SectorPattern(1, 50);
    const Bytes last = SectorPattern(1439, 50);
    EXPECT_TRUE(device.WriteSector(handle, 7, 1, one.data()));
    EXPECT_TRUE(device.WriteSector(handle, 0, 1439, last.data()));
    BYTE read[512];
    EXPECT_TRUE(device.ReadSector(handle, 3, 2, read));
    EXPECT_EQ(Bytes(read, read + 512), SectorPattern(2));
    device.Close(handle);
    const Bytes disk = ReadFileBytes(image);
    ASSERT_EQ(disk.size(), 737280u);
    EXPECT_EQ(Bytes(disk.begin() + 512, disk.begin() + 1024), one);
    EXPECT_EQ(Bytes(disk.begin() + 736768, disk.end()), last);
    EXPECT_EQ(SectorOf(disk, 0), SectorPattern(0));
}

// A track side moves in one transfer, at its place; one that reaches past
// the end of a smaller disk moves less than asked, and fails.
TEST_F(PosixLayerTest, ATrackSideMovesWhole)
{
    WriteFileBytes(image, DiskPattern(640));
    HANDLE handle = device.Open(0, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(handle, nullptr);
    const Bytes track = DiskPattern(9, 60);
    EXPECT_TRUE(device.WriteSectors(handle, 0, 18, 9, track.data()));
    Bytes read(9 * 512);
    EXPECT_TRUE(device.ReadSectors(handle, 0, 18, 9, read.data()));
    EXPECT_EQ(read, track);
    EXPECT_FALSE(device.ReadSectors(handle, 0, 639, 9, read.data()));
    EXPECT_FALSE(device.WriteSectors(handle, 0, 639, 9, track.data()));
    device.Close(handle);
    const Bytes disk = ReadFileBytes(image);
    ASSERT_EQ(disk.size(), 640u * 512);
    EXPECT_EQ(Bytes(disk.begin() + 18 * 512, disk.begin() + 27 * 512), track);
    EXPECT_EQ(SectorOf(disk, 639), SectorPattern(639)) << "a write past the end changes nothing";
}

// Past the end of a smaller disk nothing moves, and that is a failure.
TEST_F(PosixLayerTest, TransfersPastTheEndOfTheDiskFail)
{
    WriteFileBytes(image, DiskPattern(640));
    HANDLE handle = device.Open(0, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(handle, nullptr);
    BYTE sector[512] = {};
    EXPECT_TRUE(device.ReadSector(handle, 0, 639, sector));
    EXPECT_FALSE(device.ReadSector(handle, 0, 640, sector));
    EXPECT_FALSE(device.WriteSector(handle, 0, 640, sector));
    EXPECT_EQ(GetLastError(), ERROR_SECTOR_NOT_FOUND);
    device.Close(handle);
    EXPECT_EQ(ReadFileBytes(image).size(), 640u * 512);
}

TEST_F(PosixLayerTest, CloseWithANullHandleDoesNothing)
{
    const int descriptors = OpenDescriptorCount();
    SetLastError(77);
    device.Close(nullptr);
    EXPECT_EQ(GetLastError(), 77u);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

TEST_F(PosixLayerTest, VolumeControlCodes)
{
    HANDLE handle = CreateFileA("\\\\.\\a:", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(device.SendFsctl(handle, FSCTL_UNLOCK_VOLUME), ERROR_NOT_LOCKED);
    EXPECT_EQ(device.SendFsctl(handle, FSCTL_LOCK_VOLUME), 0u);
    EXPECT_EQ(device.SendFsctl(handle, FSCTL_LOCK_VOLUME), ERROR_LOCK_VIOLATION);
    EXPECT_EQ(device.SendFsctl(handle, FSCTL_DISMOUNT_VOLUME), 0u);
    EXPECT_EQ(device.SendFsctl(handle, FSCTL_UNLOCK_VOLUME), 0u);
    EXPECT_EQ(device.SendFsctl(handle, 0x12345), ERROR_INVALID_FUNCTION);
    EXPECT_TRUE(CloseHandle(handle));
    EXPECT_FALSE(CloseHandle(handle));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(PosixLayer, HasNoVwin32DeviceAndReportsTheNtFamily)
{
    Vwin32SectorDevice vwin32;
    EXPECT_EQ(vwin32.Open(0, GENERIC_READ | GENERIC_WRITE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    OSVERSIONINFOA version;
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(GetVersionExA(&version));
    EXPECT_EQ(version.dwPlatformId, VER_PLATFORM_WIN32_NT);
    version.dwOSVersionInfoSize = 100;
    EXPECT_FALSE(GetVersionExA(&version));
}

}  // namespace

// What block device is a drive: the floppy driver's, a loop device, or a
// removable whole disk, each of at most 2.88 MB; never a partition or a
// fixed disk, whatever its size.
TEST(PosixLayer, WhichBlockDevicesAreDrives)
{
    const struct {
        const char* what;
        BlockDeviceKind kind;
        std::string refusal;
    } cases[] = {
        {"floppy driver", {true, false, false, true, 737280}, ""},
        {"loop device", {false, true, false, false, 368640}, ""},
        {"USB floppy drive", {false, false, false, true, 1474560}, ""},
        {"large loop device", {false, true, false, false, 10485760}, "10485760 bytes, too large for a floppy disk"},
        {"USB stick", {false, false, false, true, 16013942784}, "16013942784 bytes, too large for a floppy disk"},
        {"small fixed disk", {false, false, false, false, 737280}, "a fixed disk, not a floppy drive"},
        {"partition of a hard disk", {false, false, true, false, 1048576}, "a partition of a hard disk, not a floppy drive"},
        {"partition of a USB stick", {false, false, true, true, 1048576},
         "a partition of a removable disk, not a floppy drive"},
        {"partition of a loop device", {false, true, true, false, 368640}, "a partition of a hard disk, not a floppy drive"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WhyNotADrive(c.kind), c.refusal) << c.what;
}
