// The VWIN32 device's calls, seen through the layer's stand-in for the
// VWIN32 system device, and main's choice of it.
#include "../src/driver/device_choice.h"
#include "../src/sector/volume_sector_device.h"
#include "../src/sector/vwin32_sector_device.h"
#include "../src/sector/floppy_only.h"
#include "../src/commands/commands.h"
#include "progress_lines.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Call {
    DWORD code;
    DIOC_REGISTERS in;  // as the device set them before the call
    const void* inBuffer;
    DWORD inSize;
    const void* outBuffer;
    DWORD outSize;
    bool count;
    bool overlapped;
};

// Answers each call in turn with a result, a last-error value, and the
// flags and EAX it stores; once the answers run out, every call succeeds.
struct Answer {
    BOOL result;
    DWORD error;
    uint32_t flags;
    uint32_t eax = 0;
};

class RecordingVwin32 : public Vwin32StandIn {
public:
    HANDLE Create(DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD creation, DWORD flags,
                  HANDLE templateFile) override
    {
        created = {access, shareMode, creation, flags};
        createdWithPointers = security != nullptr || templateFile != nullptr;
        if (failCreate) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        return handle();
    }

    BOOL Control(HANDLE used, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned,
                 LPOVERLAPPED overlapped) override
    {
        EXPECT_EQ(used, handle());
        Call call{code, {}, in, inSize, out, outSize, returned != nullptr, overlapped != nullptr};
        std::memcpy(&call.in, in, sizeof call.in);
        calls.push_back(call);
        const Answer answer = answers.empty() ? Answer{TRUE, 0, 0} : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        static_cast<DIOC_REGISTERS*>(out)->reg_Flags = answer.flags;
        static_cast<DIOC_REGISTERS*>(out)->reg_EAX = answer.eax;
        SetLastError(answer.error);
        return answer.result;
    }

    BOOL Close(HANDLE closed) override
    {
        ++closes;
        EXPECT_EQ(closed, handle());
        return TRUE;
    }

    static HANDLE handle() { return reinterpret_cast<HANDLE>(0x3200); }

    std::vector<DWORD> created;
    bool createdWithPointers = false;
    bool failCreate = false;
    std::vector<Call> calls;
    std::vector<Answer> answers;
    int closes = 0;
};

class Vwin32DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { InstallVwin32StandIn(&standIn); }
    void TearDown() override { InstallVwin32StandIn(nullptr); }

    // The three calls of one transfer, checked against the registers of
    // the lock, the transfer and the unlock.
    void ExpectTransfer(DWORD code, int drive, DWORD sector, const BYTE* buffer, DWORD count = 1)
    {
        ASSERT_EQ(standIn.calls.size(), 3u);
        const Call& lock = standIn.calls[0];
        const Call& transfer = standIn.calls[1];
        const Call& unlock = standIn.calls[2];
        for (const Call& call : standIn.calls) {
            EXPECT_EQ(call.inSize, 28u);
            EXPECT_EQ(call.outSize, 28u);
            EXPECT_EQ(call.inBuffer, call.outBuffer) << "one block serves as input and output";
            EXPECT_EQ(call.inBuffer, lock.inBuffer) << "all three calls share the block";
            EXPECT_TRUE(call.count);
            EXPECT_FALSE(call.overlapped);
            EXPECT_EQ(call.in.reg_Flags, 1u) << "the carry is set before each call";
        }
        for (const Call* call : {&lock, &unlock}) {
            EXPECT_EQ(call->code, VWIN32_DIOC_DOS_IOCTL);
            EXPECT_EQ(call->in.reg_EAX, 0x440Du);
            EXPECT_EQ(call->in.reg_EBX & 0xFF, static_cast<uint32_t>(drive + 1)) << "BL numbers drives from 1";
            EXPECT_EQ(call->in.reg_EBX >> 8, 1u) << "BH is lock level 1";
            EXPECT_EQ(call->in.reg_EDX, 2u);
        }
        EXPECT_EQ(lock.in.reg_ECX, 0x084Au);
        EXPECT_EQ(unlock.in.reg_ECX, 0x086Au);
        EXPECT_EQ(transfer.code, code);
        EXPECT_EQ(transfer.in.reg_EAX, static_cast<uint32_t>(drive));
        EXPECT_EQ(transfer.in.reg_EBX, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer)));
        EXPECT_EQ(transfer.in.reg_ECX, count);
        EXPECT_EQ(transfer.in.reg_EDX, sector);
    }

    RecordingVwin32 standIn;
    Vwin32SectorDevice device;
    BYTE buffer[512] = {};
};

// Open asks DOS for the drive's parameters (INT 21h 440Dh minor 60h, for
// the disk in the drive) and nothing else of the drive; where DOS cannot
// tell, the drive opens.
TEST_F(Vwin32DeviceTest, OpenOpensTheVwin32DeviceAndAsksDosWhatTheDriveIs)
{
    const std::vector<Answer> answers[] = {{}, {{TRUE, 0, 1}}, {{FALSE, ERROR_INVALID_FUNCTION, 1}}};
    for (int drive : {0, 1, 25}) {
        for (const auto& answer : answers) {
            for (DWORD access : {GENERIC_READ | GENERIC_WRITE, DWORD{0}}) {
                standIn.calls.clear();
                standIn.answers = answer;
                SetLastError(55);
                EXPECT_EQ(device.Open(drive, access), RecordingVwin32::handle());
                EXPECT_EQ(GetLastError(), 0u);
                EXPECT_EQ(standIn.created, (std::vector<DWORD>{0, 0, 0, FILE_FLAG_DELETE_ON_CLOSE}));
                EXPECT_FALSE(standIn.createdWithPointers);
                ASSERT_EQ(standIn.calls.size(), 1u);
                const Call& asked = standIn.calls[0];
                EXPECT_EQ(asked.code, VWIN32_DIOC_DOS_IOCTL);
                EXPECT_EQ(asked.in.reg_EAX, 0x440Du);
                EXPECT_EQ(asked.in.reg_EBX, static_cast<uint32_t>(drive + 1)) << "BL numbers drives from 1";
                EXPECT_EQ(asked.in.reg_ECX, 0x0860u) << "CH = 08h disk category, CL = 60h get device parameters";
                EXPECT_NE(asked.in.reg_EDX, 0u) << "the parameter block";
                EXPECT_EQ(asked.in.reg_Flags, 1u);
            }
        }
    }
    EXPECT_EQ(standIn.closes, 0);
}

// A drive that DOS does not know (carry, AX = 0Fh) does not open.
TEST_F(Vwin32DeviceTest, ADriveThatDoesNotExistDoesNotOpen)
{
    standIn.answers = {{TRUE, 0, 1, 0x000F}};
    EXPECT_EQ(device.Open(16, GENERIC_READ | GENERIC_WRITE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_DRIVE);
    EXPECT_EQ(standIn.closes, 1);
}

// What DOS's device parameters let through: a floppy drive holding a disk
// no larger than a floppy.
TEST(DosDeviceParameters, RefuseAllButFloppies)
{
    const struct {
        uint8_t deviceType;
        uint16_t sectors;
        uint32_t hugeSectors;
        const char* reason;  // null: a floppy
    } cases[] = {
        {2, 1440, 0, nullptr},   {7, 2880, 0, nullptr},   {9, 5760, 0, nullptr},   {0, 720, 0, nullptr},
        {5, 1440, 0, "C: is not a floppy drive"},       {8, 0, 0, "C: is not a floppy drive"},
        {7, 5761, 0, "C: 2949632 bytes, too large for a floppy disk"},
        {7, 0, 31277232, "C: 16013942784 bytes, too large for a floppy disk"},
    };
    for (const auto& c : cases) {
        DEVICEPARAMS parameters = {};
        parameters.dpDevType = c.deviceType;
        parameters.dpBytesPerSec = 512;
        parameters.dpSectors = c.sectors;
        parameters.dpHugeSectors = c.hugeSectors;
        KeepOpenFailure("");
        EXPECT_EQ(RefuseByDeviceParameters(parameters, 2), c.reason ? ERROR_NOT_SUPPORTED : 0u) << c.sectors;
        EXPECT_STREQ(DescribeOpenFailure(0), c.reason ? c.reason : "") << c.sectors;
    }
}

// Whether the disk is still there: DOS's answer to the device parameters
// of the disk in the drive (440Dh minor 60h), "drive not ready" (15h) or
// "invalid drive" (0Fh) when it is gone; any other answer cannot tell.
TEST_F(Vwin32DeviceTest, TheDiskIsThereUnlessDosSaysTheDriveIsNotReady)
{
    const struct {
        Answer answer;
        BOOL present;
    } cases[] = {
        {{TRUE, 0, 0}, TRUE},
        {{TRUE, 0, 1, 0x0015}, FALSE},
        {{TRUE, 0, 1, 0x000F}, FALSE},
        {{TRUE, 0, 1, 0x0017}, TRUE},  // CRC error
        {{FALSE, ERROR_INVALID_FUNCTION, 1}, TRUE},
    };
    ASSERT_EQ(device.Open(1, GENERIC_READ), RecordingVwin32::handle());
    for (const auto& c : cases) {
        standIn.calls.clear();
        standIn.answers = {c.answer};
        EXPECT_EQ(device.DiskPresent(RecordingVwin32::handle(), 1), c.present) << c.answer.eax;
        ASSERT_EQ(standIn.calls.size(), 1u);
        EXPECT_EQ(standIn.calls[0].in.reg_EAX, 0x440Du);
        EXPECT_EQ(standIn.calls[0].in.reg_EBX, 2u);
        EXPECT_EQ(standIn.calls[0].in.reg_ECX, 0x0860u);
    }
}

// Between the disks of a box: the BIOS tells whether A: or B: has a change
// line (INT 13h AH = 15h answers 02h); then that line (AH = 16h): 00h the
// same disk, 80h none, 06h changed, when DOS's read of the disk's
// parameters tells whether another is in. A Windows that runs no BIOS
// service (Wine) leaves AH as sent with the carry set: not told.
TEST_F(Vwin32DeviceTest, TheChangeLineOfTheBiosTellsTheDiskInTheDrive)
{
    constexpr Answer kChangeLine{TRUE, 0, 0, 0x0200};
    const struct {
        const char* name;
        std::vector<Answer> answers;
        DiskPresence presence;
    } cases[] = {
        {"the same disk", {kChangeLine, {TRUE, 0, 0, 0x0000}}, DiskPresence::Present},
        {"none in", {kChangeLine, {TRUE, 0, 1, 0x8000}}, DiskPresence::Absent},
        {"another in", {kChangeLine, {TRUE, 0, 1, 0x0600}, {TRUE, 0, 0, 0}}, DiskPresence::Changed},
        {"another, unformatted", {kChangeLine, {TRUE, 0, 1, 0x0600}, {TRUE, 0, 1, 0x001B}}, DiskPresence::Changed},
        {"taken out", {kChangeLine, {TRUE, 0, 1, 0x0600}, {TRUE, 0, 1, 0x0015}}, DiskPresence::Absent},
        {"no change line", {{TRUE, 0, 0, 0x0100}}, DiskPresence::Untold},
        {"no BIOS service", {{TRUE, 0, 1, 0x1500}}, DiskPresence::Untold},
        {"call refused", {{FALSE, ERROR_INVALID_FUNCTION, 1}}, DiskPresence::Untold},
    };
    for (const auto& c : cases) {
        standIn.calls.clear();
        standIn.closes = 0;
        standIn.answers = c.answers;
        EXPECT_EQ(device.DiskInDrive(1), c.presence) << c.name;
        EXPECT_EQ(standIn.closes, 1) << c.name;
        ASSERT_EQ(standIn.calls.size(), std::min<size_t>(c.answers.size(), 3)) << c.name;
        const uint32_t asked[] = {0x1500, 0x1600, 0x440D};
        for (size_t i = 0; i < standIn.calls.size(); ++i) {
            const Call& call = standIn.calls[i];
            EXPECT_EQ(call.code, i < 2 ? VWIN32_DIOC_DOS_INT13 : VWIN32_DIOC_DOS_IOCTL) << c.name;
            EXPECT_EQ(call.in.reg_EAX, asked[i]) << c.name;
            EXPECT_EQ(call.in.reg_Flags, 1u) << "the carry is set before each call";
            EXPECT_EQ(i < 2 ? call.in.reg_EDX : call.in.reg_EBX, i < 2 ? 1u : 2u) << "DL numbers from 0 = A:, BL from 1";
        }
    }
    standIn.calls.clear();
    EXPECT_EQ(device.DiskInDrive(2), DiskPresence::Untold) << "C: is no BIOS floppy drive";
    EXPECT_TRUE(standIn.calls.empty());
    standIn.failCreate = true;
    EXPECT_EQ(device.DiskInDrive(0), DiskPresence::Untold);
    EXPECT_TRUE(standIn.calls.empty());
}

TEST_F(Vwin32DeviceTest, AFailedOpenGivesNullWithTheError)
{
    standIn.failCreate = true;
    EXPECT_EQ(device.Open(0, GENERIC_READ | GENERIC_WRITE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Vwin32DeviceTest, CloseClosesOnlyARealHandle)
{
    EXPECT_TRUE(device.Close(nullptr));
    EXPECT_EQ(standIn.closes, 0);
    device.Open(0, 0);
    EXPECT_TRUE(device.Close(RecordingVwin32::handle()));
    EXPECT_EQ(standIn.closes, 1);
}

TEST_F(Vwin32DeviceTest, ReadSectorLocksReadsWithInt25AndUnlocks)
{
    HANDLE handle = device.Open(0, 0);
    standIn.calls.clear();
    EXPECT_TRUE(device.ReadSector(handle, 0, 5, buffer));
    ExpectTransfer(VWIN32_DIOC_DOS_INT25, 0, 5, buffer);
}

TEST_F(Vwin32DeviceTest, WriteSectorLocksWritesWithInt26AndUnlocks)
{
    HANDLE handle = device.Open(0, 0);
    standIn.calls.clear();
    EXPECT_TRUE(device.WriteSector(handle, 1, 1439, buffer));
    ExpectTransfer(VWIN32_DIOC_DOS_INT26, 1, 1439, buffer);
}

// A track side is one lock, one INT 25h or INT 26h of 9 sectors, one unlock.
TEST_F(Vwin32DeviceTest, ATrackSideIsOneTransferUnderOneLock)
{
    HANDLE handle = device.Open(0, 0);
    BYTE track[9 * 512] = {};
    standIn.calls.clear();
    EXPECT_TRUE(device.ReadSectors(handle, 0, 9, 9, track));
    ExpectTransfer(VWIN32_DIOC_DOS_INT25, 0, 9, track, 9);
    standIn.calls.clear();
    EXPECT_TRUE(device.WriteSectors(handle, 1, 1431, 9, track));
    ExpectTransfer(VWIN32_DIOC_DOS_INT26, 1, 1431, track, 9);
}

// How the transfer's answer decides the outcome and the error it leaves:
// DOS's code in AL after the carry, 0 being a write-protected disk. The
// lock's answer never counts, and the unlock follows every transfer.
TEST_F(Vwin32DeviceTest, OutcomeOfATransfer)
{
    const struct {
        const char* name;
        std::vector<Answer> answers;  // lock, transfer
        DWORD error;                  // 0: the transfer succeeds
    } cases[] = {
        {"carry clear", {{TRUE, 0, 0}, {TRUE, 0, 0, 0xFFFF}}, 0},
        {"carry with AL 0, write-protected", {{TRUE, 0, 0}, {TRUE, 0, 1, 0x0300}}, ERROR_WRITE_PROTECT},
        {"carry with AL 2, not ready", {{TRUE, 0, 0}, {TRUE, 0, 1, 0x8002}}, ERROR_NOT_READY},
        {"carry with AL 4, data error", {{TRUE, 0, 0}, {TRUE, 0, 1, 0x0404}}, ERROR_CRC},
        {"carry with AL 8, sector not found", {{TRUE, 0, 0}, {TRUE, 0, 1, 0x0408}}, ERROR_SECTOR_NOT_FOUND},
        {"carry with AL 0Ch, general failure", {{TRUE, 0, 0}, {TRUE, 0, 1, 0x000C}}, ERROR_GEN_FAILURE},
        {"carry with an unknown AL", {{TRUE, 0, 0}, {TRUE, 0, 1, 0x0040}}, ERROR_GEN_FAILURE},
        {"call failed with an error", {{TRUE, 0, 0}, {FALSE, ERROR_NOT_READY, 0}}, ERROR_NOT_READY},
        {"call failed with last-error 0", {{TRUE, 0, 0}, {FALSE, 0, 1}}, ERROR_GEN_FAILURE},
        {"lock failed", {{FALSE, ERROR_ACCESS_DENIED, 1}, {TRUE, 0, 0}}, 0},
        {"lock came back with carry", {{TRUE, 0, 1, 0x0000}, {TRUE, 0, 0}}, 0},
    };
    HANDLE handle = device.Open(0, 0);
    for (const auto& c : cases) {
        for (bool read : {true, false}) {
            standIn.calls.clear();
            standIn.answers = c.answers;
            SetLastError(77);
            const BOOL result = read ? device.ReadSector(handle, 2, 9, buffer) : device.WriteSector(handle, 2, 9, buffer);
            EXPECT_EQ(result, c.error == 0 ? TRUE : FALSE) << c.name << (read ? " read" : " write");
            if (c.error != 0) {
                EXPECT_EQ(GetLastError(), c.error) << c.name << (read ? " read" : " write");
            }
            ExpectTransfer(read ? VWIN32_DIOC_DOS_INT25 : VWIN32_DIOC_DOS_INT26, 2, 9, buffer);
        }
    }
}

// On the 95 family too, R stops at the first refused write of a
// write-protected disk and says so.
// A format: the lock, then on the first track side the disk's parameters
// (440Dh minor 40h) and the status call of minor 42h, which asks whether
// the drive can format them, then the format and verify (minor 42h), then
// the unlock; every later track side is lock, 42h, unlock. DOS answers the
// status call in the block; one that does not (as Wine's, which takes both
// calls and formats nothing, and as this stand-in, which cannot reach the
// block) leaves the question there, and the format is refused. A refusal
// keeps DOS's error from AX, and the unlock still follows.
TEST_F(Vwin32DeviceTest, AFormatSetsTheParametersOnceAndFormatsUnderTheLock)
{
    const DiskFormat format = {2, 9, 0xF9, 3};
    HANDLE handle = device.Open(1, 0);
    const auto functions = [&] {
        std::vector<uint32_t> called;
        for (const Call& call : standIn.calls) {
            EXPECT_EQ(call.code, VWIN32_DIOC_DOS_IOCTL);
            EXPECT_EQ(call.in.reg_EAX, 0x440Du);
            EXPECT_EQ(call.in.reg_EBX & 0xFF, 2u) << "drive B: numbered from 1";
            EXPECT_EQ(call.in.reg_Flags, 1u);
            called.push_back(call.in.reg_ECX);
        }
        standIn.calls.clear();
        return called;
    };
    functions();
    EXPECT_FALSE(device.FormatTrack(handle, 1, 0, 0, format));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(functions(), (std::vector<uint32_t>{0x084A, 0x0840, 0x0842, 0x086A}));
    EXPECT_TRUE(device.FormatTrack(handle, 1, 0, 1, format));
    EXPECT_EQ(functions(), (std::vector<uint32_t>{0x084A, 0x0842, 0x086A}));

    standIn.answers = {{TRUE, 0, 0}, {TRUE, 0, 1, 0x13}};
    EXPECT_FALSE(device.FormatTrack(handle, 1, 0, 0, format));
    EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
    EXPECT_EQ(functions(), (std::vector<uint32_t>{0x084A, 0x0840, 0x086A})) << "nothing after refused parameters";
}

// The blocks themselves: the BIOS parameter block of each MSX disk and the
// track layout; the format block names its track side.
TEST(DosFormatBlocks, ParametersOfEachMediaType)
{
    // The blocks are packed as DOS lays them out: each field is read by
    // value ("+"), never bound to a reference.
    const struct {
        DiskFormat format;
        uint16_t sectors;
    } cases[] = {
        {{2, 9, 0xF9, 3}, 1440},
        {{2, 8, 0xFB, 2}, 1280},
        {{1, 9, 0xF8, 2}, 720},
        {{1, 8, 0xFA, 1}, 640},
    };
    for (const auto& c : cases) {
        const FORMATDEVICEPARAMS block = ParametersOfFormat(c.format);
        const DEVICEPARAMS& p = block.params;
        EXPECT_EQ(+p.dpSpecFunc, 5) << "current BPB, all sectors alike";
        EXPECT_EQ(+p.dpDevType, 2) << "3.5-inch 720 KB drive";
        EXPECT_EQ(+p.dpCylinders, 80);
        EXPECT_EQ(+p.dpBytesPerSec, 512);
        EXPECT_EQ(+p.dpSecPerClust, 2);
        EXPECT_EQ(+p.dpResSectors, 1);
        EXPECT_EQ(+p.dpFATs, 2);
        EXPECT_EQ(+p.dpRootDirEnts, 112);
        EXPECT_EQ(+p.dpSectors, c.sectors);
        EXPECT_EQ(+p.dpMedia, c.format.mediaDescriptor);
        EXPECT_EQ(+p.dpFATsecs, c.format.sectorsPerFat);
        EXPECT_EQ(+p.dpSecPerTrack, c.format.sectorsPerTrack);
        EXPECT_EQ(+p.dpHeads, c.format.heads);
        EXPECT_EQ(+p.dpHiddenSecs, 0u);
        ASSERT_EQ(+block.tklSectors, c.format.sectorsPerTrack);
        for (uint16_t i = 0; i < block.tklSectors; ++i) {
            EXPECT_EQ(+block.tklSector[i].tklSectorNum, i + 1);
            EXPECT_EQ(+block.tklSector[i].tklSectorSize, 512);
        }
    }
    EXPECT_EQ(LayoutStatusError(0), 0u);
    EXPECT_EQ(LayoutStatusError(1), ERROR_NOT_SUPPORTED) << "the ROM BIOS cannot";
    EXPECT_EQ(LayoutStatusError(2), ERROR_NOT_SUPPORTED) << "not this layout";
    EXPECT_EQ(LayoutStatusError(3), ERROR_NOT_READY) << "no disk";
    const FVBLOCK track = FormatTrackBlock(79, 1);
    EXPECT_EQ(+track.fvSpecFunc, 0) << "format and verify";
    EXPECT_EQ(+track.fvHead, 1);
    EXPECT_EQ(+track.fvCylinder, 79);
}

TEST_F(Vwin32DeviceTest, RStopsAtAWriteProtectedDisk)
{
    TempDir dir;
    WriteFileBytes(dir / "game.dsk", DiskPattern(1440, 2));
    g_sectorDevice = &device;
    // The parameters, as the disk is opened and twice for its size (its
    // capacity, then whether it holds the image); then the track side,
    // refused; then sector 0 alone, refused.
    standIn.answers = {{TRUE, 0, 0}, {TRUE, 0, 0}, {TRUE, 0, 0}, {TRUE, 0, 0}, {TRUE, 0, 1, 0x0300},
                       {TRUE, 0, 0}, {TRUE, 0, 0}, {TRUE, 0, 1, 0x0300}};
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(CopyImageToDisk((dir / "game.dsk").c_str(), "A:", false));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::string(kRProgress) + "Can't write Real disk sector 0\nThe disk is write-protected.\n");
    g_sectorDevice = nullptr;
    ASSERT_EQ(standIn.calls.size(), 9u)
        << "device parameters three times, the track and sector 0: each lock, INT 26h, unlock";
    EXPECT_EQ(standIn.calls[4].in.reg_ECX, 9u);
    EXPECT_EQ(standIn.calls[7].in.reg_ECX, 1u);
}

class DeviceChoiceTest : public ::testing::Test {
protected:
    void TearDown() override { SetReportedPlatform(VER_PLATFORM_WIN32_NT); }
};

TEST_F(DeviceChoiceTest, TheWindows95FamilyGetsTheVwin32Device)
{
    SetReportedPlatform(VER_PLATFORM_WIN32_WINDOWS);
    std::unique_ptr<SectorDevice> device(CreateSectorDevice());
    EXPECT_NE(dynamic_cast<Vwin32SectorDevice*>(device.get()), nullptr);
}

TEST_F(DeviceChoiceTest, EveryOtherPlatformGetsTheVolumeDevice)
{
    for (DWORD platform : {VER_PLATFORM_WIN32_NT, DWORD{0}, DWORD{3}}) {
        SetReportedPlatform(platform);
        std::unique_ptr<SectorDevice> device(CreateSectorDevice());
        EXPECT_NE(dynamic_cast<VolumeSectorDevice*>(device.get()), nullptr) << platform;
    }
}

}  // namespace
