#include "vwin32_sector_device.h"

#include "disk_numbering.h"
#include "floppy_only.h"

#include <cstdint>

namespace {

constexpr uint32_t kCarryFlag = 1;
constexpr uint32_t kGenericIoctl = 0x440D;          // INT 21h function 440Dh
constexpr uint32_t kLockLogicalVolume = 0x084A;     // CH = 08h disk category, CL = 4Ah
constexpr uint32_t kUnlockLogicalVolume = 0x086A;   // CL = 6Ah
constexpr uint32_t kGetDeviceParameters = 0x0860;   // CL = 60h
constexpr uint32_t kSetDeviceParameters = 0x0840;   // CL = 40h
constexpr uint32_t kFormatTrack = 0x0842;           // CL = 42h, format and verify
constexpr uint32_t kLockLevelOne = 0x0100;          // BH = 1
constexpr uint32_t kLockPermissions = 2;
constexpr uint8_t kCurrentMedium = 1;               // the disk in the drive, not the drive's default
constexpr uint32_t kInvalidDrive = 0x0F;            // DOS's error for a drive that does not exist
// The BIOS's floppy services (INT 13h): the drive's kind (AH = 15h), whose
// answer 02h is a floppy drive with a change line, and that line (AH =
// 16h), which answers 06h once the disk was taken out, until a disk is read.
constexpr uint32_t kBiosDriveType = 0x1500;
constexpr uint32_t kBiosDiskChange = 0x1600;
constexpr int kFloppyWithChangeLine = 0x02;
constexpr int kBiosDiskChanged = 0x06;
constexpr int kBiosNotReady = 0x80;  // the drive timed out: no disk in it
// Windows numbers its disk errors as DOS numbers its critical errors, from
// the write-protected disk (0) to the general failure (0Ch).
constexpr uint32_t kLastDosDiskError = 0x0C;

BOOL CallVwin32(HANDLE handle, DWORD code, DIOC_REGISTERS& registers)
{
    DWORD returned;
    return DeviceIoControl(handle, code, &registers, sizeof registers, &registers, sizeof registers, &returned,
                           nullptr);
}

// The device belongs to 32-bit Windows, where an address fits a 32-bit
// register; main never chooses it on a 64-bit host.
uint32_t Address(const void* data) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data)); }

// Lock and unlock number the drives from 1 = A:. Their outcome is not looked
// at: a transfer is tried whatever the lock did.
void SendVolumeLock(HANDLE handle, DIOC_REGISTERS& registers, int drive, uint32_t lockFunction)
{
    registers.reg_EAX = kGenericIoctl;
    registers.reg_EBX = kLockLevelOne | static_cast<uint32_t>(drive + 1);
    registers.reg_ECX = lockFunction;
    registers.reg_EDX = kLockPermissions;
    registers.reg_Flags = kCarryFlag;
    CallVwin32(handle, VWIN32_DIOC_DOS_IOCTL, registers);
}

// Sectors by INT 25h or INT 26h, which number the drives from 0 = A:, all in
// one call under one lock. The lock, the transfer and the unlock share one
// register block. A transfer
// that failed leaves its error: DOS's code from AL, so that a
// write-protected disk is told from a bad sector; a call that failed without
// saying why is a general failure.
BOOL TransferSectors(HANDLE handle, DWORD code, int drive, DWORD first, DWORD count, const BYTE* buffer)
{
    DIOC_REGISTERS registers = {};
    SendVolumeLock(handle, registers, drive, kLockLogicalVolume);
    registers.reg_EAX = static_cast<uint32_t>(drive);
    registers.reg_EBX = Address(buffer);
    registers.reg_ECX = count;
    registers.reg_EDX = first;
    registers.reg_Flags = kCarryFlag;
    DWORD error = 0;
    if (!CallVwin32(handle, code, registers)) {
        error = GetLastError() != 0 ? GetLastError() : ERROR_GEN_FAILURE;
    } else if ((registers.reg_Flags & kCarryFlag) != 0) {
        const uint32_t dosError = registers.reg_EAX & 0xFF;
        error = dosError <= kLastDosDiskError ? ERROR_WRITE_PROTECT + dosError : ERROR_GEN_FAILURE;
    }
    SendVolumeLock(handle, registers, drive, kUnlockLogicalVolume);
    SetLastError(error);
    return error == 0 ? TRUE : FALSE;
}

// A DOS error of the generic IOCTL, in AX, which Windows numbers alike; a
// call that failed without one is a general failure.
DWORD IoctlError(const DIOC_REGISTERS& registers)
{
    const DWORD error = registers.reg_EAX & 0xFFFF;
    return error != 0 ? error : ERROR_GEN_FAILURE;
}

// INT 21h 440Dh for the drive (numbered from 1 = A:) with the minor code
// and the parameter block: 0, or the error value.
DWORD CallGenericIoctl(HANDLE handle, int drive, uint32_t minorCode, const void* block)
{
    DIOC_REGISTERS registers = {};
    registers.reg_EAX = kGenericIoctl;
    registers.reg_EBX = static_cast<uint32_t>(drive + 1);
    registers.reg_ECX = minorCode;
    registers.reg_EDX = Address(block);
    registers.reg_Flags = kCarryFlag;
    if (!CallVwin32(handle, VWIN32_DIOC_DOS_IOCTL, registers))
        return GetLastError() != 0 ? GetLastError() : ERROR_GEN_FAILURE;
    return (registers.reg_Flags & kCarryFlag) != 0 ? IoctlError(registers) : 0;
}

// What DOS says of the drive and of the disk in it (minor 60h): 0, or the
// error value.
DWORD GetDeviceParameters(HANDLE handle, int drive, DEVICEPARAMS& parameters)
{
    parameters.dpSpecFunc = kCurrentMedium;
    return CallGenericIoctl(handle, drive, kGetDeviceParameters, &parameters);
}

// What DOS says the drive and its disk are, before anything is written: a
// drive that does not exist is refused, as on the NT family, so that no
// command reads a disk that is not there. Where DOS cannot tell, nothing is
// refused. Returns 0, or the error value with the reason kept.
DWORD RefuseAllButFloppies(HANDLE handle, int drive)
{
    DEVICEPARAMS parameters = {};
    const DWORD error = GetDeviceParameters(handle, drive, parameters);
    if (error != 0)
        return error == kInvalidDrive ? ERROR_INVALID_DRIVE : 0;
    return RefuseByDeviceParameters(parameters, static_cast<BYTE>(drive));
}

// The status call of minor 42h: DOS answers in the block whether the drive
// can format the layout just set. A DOS that does not know the call leaves
// the question in the block, and would format nothing either.
DWORD CheckTrackLayout(HANDLE handle, int drive)
{
    constexpr BYTE kStatusCall = 1;
    FVBLOCK status = {kStatusCall, 0, 0, 0};
    const DWORD error = CallGenericIoctl(handle, drive, kFormatTrack, &status);
    return error != 0 ? error : LayoutStatusError(status.fvSpecFunc);
}

// The BIOS's answer in AH to a floppy service for the drive (numbered from
// 0 = A:) and its carry flag; -1 when the call itself failed. A Windows that
// runs no such service leaves AH as it was sent, with the carry set.
int CallBios(HANDLE handle, int drive, uint32_t function, bool& carry)
{
    DIOC_REGISTERS registers = {};
    registers.reg_EAX = function;
    registers.reg_EDX = static_cast<uint32_t>(drive);
    registers.reg_Flags = kCarryFlag;
    if (!CallVwin32(handle, VWIN32_DIOC_DOS_INT13, registers))
        return -1;
    carry = (registers.reg_Flags & kCarryFlag) != 0;
    return static_cast<int>((registers.reg_EAX >> 8) & 0xFF);
}

HANDLE OpenVwin32() { return CreateFileA("\\\\.\\vwin32", 0, 0, nullptr, 0, FILE_FLAG_DELETE_ON_CLOSE, nullptr); }

}  // namespace

HANDLE Vwin32SectorDevice::Open(int drive, DWORD)
{
    DWORD error = 0;
    KeepOpenFailure("");
    HANDLE result = OpenVwin32();
    if (result == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        result = nullptr;
    } else if ((error = RefuseAllButFloppies(result, drive)) != 0) {
        CloseHandle(result);
        result = nullptr;
    }
    SetLastError(error);
    return result;
}

// This family gives the device no flush of one volume: Close has no failure
// to report.
BOOL Vwin32SectorDevice::Close(HANDLE handle)
{
    if (handle != nullptr)
        CloseHandle(handle);
    return TRUE;
}

BOOL Vwin32SectorDevice::WriteSector(HANDLE handle, int drive, DWORD sector, const BYTE* buffer)
{
    return WriteSectors(handle, drive, sector, 1, buffer);
}

BOOL Vwin32SectorDevice::ReadSector(HANDLE handle, int drive, DWORD sector, BYTE* buffer)
{
    return ReadSectors(handle, drive, sector, 1, buffer);
}

BOOL Vwin32SectorDevice::WriteSectors(HANDLE handle, int drive, DWORD first, DWORD count, const BYTE* buffer)
{
    return TransferSectors(handle, VWIN32_DIOC_DOS_INT26, drive, DriveSector(first), count, buffer);
}

BOOL Vwin32SectorDevice::ReadSectors(HANDLE handle, int drive, DWORD first, DWORD count, BYTE* buffer)
{
    return TransferSectors(handle, VWIN32_DIOC_DOS_INT25, drive, DriveSector(first), count, buffer);
}

FORMATDEVICEPARAMS ParametersOfFormat(const DiskFormat& format)
{
    constexpr uint8_t kCurrentBpbAllSectorsAlike = 0x05;
    constexpr uint8_t kDrive720K = 2;
    FORMATDEVICEPARAMS block = {};
    DEVICEPARAMS& parameters = block.params;
    parameters.dpSpecFunc = kCurrentBpbAllSectorsAlike;
    parameters.dpDevType = kDrive720K;
    parameters.dpCylinders = kTracks;
    parameters.dpBytesPerSec = kSectorSize;
    parameters.dpSecPerClust = 2;
    parameters.dpResSectors = 1;
    parameters.dpFATs = 2;
    parameters.dpRootDirEnts = 112;
    parameters.dpSectors = static_cast<uint16_t>(kTracks * format.heads * format.sectorsPerTrack);
    parameters.dpMedia = format.mediaDescriptor;
    parameters.dpFATsecs = static_cast<uint16_t>(format.sectorsPerFat);
    parameters.dpSecPerTrack = static_cast<uint16_t>(format.sectorsPerTrack);
    parameters.dpHeads = static_cast<uint16_t>(format.heads);
    block.tklSectors = static_cast<uint16_t>(format.sectorsPerTrack);
    for (DWORD i = 0; i < format.sectorsPerTrack; ++i)
        block.tklSector[i] = {static_cast<uint16_t>(i + 1), static_cast<uint16_t>(kSectorSize)};
    return block;
}

FVBLOCK FormatTrackBlock(DWORD cylinder, DWORD head)
{
    return {0, static_cast<uint16_t>(head), static_cast<uint16_t>(cylinder), 0};
}

DWORD LayoutStatusError(BYTE answer)
{
    constexpr BYTE kSupported = 0;
    constexpr BYTE kNoDisk = 3;
    return answer == kSupported ? 0 : answer == kNoDisk ? ERROR_NOT_READY : ERROR_NOT_SUPPORTED;
}

DWORD Vwin32SectorDevice::DiskSectors(HANDLE handle, int drive)
{
    DEVICEPARAMS parameters = {};
    if (GetDeviceParameters(handle, drive, parameters) != 0 || parameters.dpBytesPerSec != kSectorSize)
        return 0;
    return DeviceParameterSectors(parameters);
}

// DOS's answer for the disk in the drive: "drive not ready" without one,
// "invalid drive" once the drive itself is gone.
BOOL Vwin32SectorDevice::DiskPresent(HANDLE handle, int drive)
{
    DEVICEPARAMS parameters = {};
    const DWORD error = GetDeviceParameters(handle, drive, parameters);
    return error != ERROR_NOT_READY && error != kInvalidDrive;
}

// The change line of a BIOS floppy drive (only A: and B: are the BIOS's):
// unchanged is the disk that was there; changed, DOS's read of the disk's
// parameters tells whether another is in now, and clears the line. A drive
// without the line, and a Windows that runs no BIOS service, do not tell.
DiskPresence Vwin32SectorDevice::DiskInDrive(int drive)
{
    if (drive > 1)
        return DiskPresence::Untold;
    HANDLE handle = OpenVwin32();
    if (handle == INVALID_HANDLE_VALUE)
        return DiskPresence::Untold;
    DiskPresence presence = DiskPresence::Untold;
    bool carry = true;
    if (CallBios(handle, drive, kBiosDriveType, carry) == kFloppyWithChangeLine && !carry) {
        const int change = CallBios(handle, drive, kBiosDiskChange, carry);
        DEVICEPARAMS parameters = {};
        if (change == 0 && !carry)
            presence = DiskPresence::Present;
        else if (change == kBiosNotReady)
            presence = DiskPresence::Absent;
        else if (change == kBiosDiskChanged)
            presence = GetDeviceParameters(handle, drive, parameters) == ERROR_NOT_READY ? DiskPresence::Absent
                                                                                        : DiskPresence::Changed;
    }
    CloseHandle(handle);
    return presence;
}

// Under the volume lock, as the transfers: the first track side sets the
// drive up with the disk's parameters and asks whether it can format them,
// then each is formatted and verified.
BOOL Vwin32SectorDevice::FormatTrack(HANDLE handle, int drive, DWORD cylinder, DWORD head, const DiskFormat& format)
{
    DIOC_REGISTERS lock = {};
    SendVolumeLock(handle, lock, drive, kLockLogicalVolume);
    DWORD error = 0;
    if (cylinder == 0 && head == 0) {
        const FORMATDEVICEPARAMS parameters = ParametersOfFormat(format);
        error = CallGenericIoctl(handle, drive, kSetDeviceParameters, &parameters);
        if (error == 0)
            error = CheckTrackLayout(handle, drive);
    }
    if (error == 0) {
        const FVBLOCK track = FormatTrackBlock(cylinder, head);
        error = CallGenericIoctl(handle, drive, kFormatTrack, &track);
    }
    SendVolumeLock(handle, lock, drive, kUnlockLogicalVolume);
    SetLastError(error);
    return error == 0 ? TRUE : FALSE;
}

// DOS numbers the sectors of a disk by the parameters of its boot sector as
// the disk is now, in the drive: the type's sectors lie there through them.
void Vwin32SectorDevice::SetMediaGeometry(HANDLE handle, int drive, DWORD heads, DWORD sectorsPerTrack)
{
    g_mediaNumbering = {heads, sectorsPerTrack};
    g_driveNumbering = {};
    BYTE bootSector[kSectorSize] = {};
    if (!TransferSectors(handle, VWIN32_DIOC_DOS_INT25, drive, 0, 1, bootSector))
        return;
    const DWORD dosSectorsPerTrack = bootSector[0x18] | bootSector[0x19] << 8;
    const DWORD dosHeads = bootSector[0x1A] | bootSector[0x1B] << 8;
    if ((dosHeads == 1 || dosHeads == 2) && dosSectorsPerTrack >= sectorsPerTrack && dosSectorsPerTrack <= 36)
        g_driveNumbering = {dosHeads, dosSectorsPerTrack};
}
