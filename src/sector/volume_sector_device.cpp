#include "volume_sector_device.h"

#include "disk_numbering.h"
#include "floppy_only.h"

namespace {

// Closes the volume on every way out of Open that ends with an error.
class CloseOnError {
public:
    CloseOnError(HANDLE& handle, DWORD& error) : handle_(handle), error_(error) {}
    ~CloseOnError()
    {
        if (error_ != 0 && handle_ != nullptr) {
            CloseHandle(handle_);
            handle_ = nullptr;
        }
    }
    CloseOnError(const CloseOnError&) = delete;
    CloseOnError& operator=(const CloseOnError&) = delete;

private:
    HANDLE& handle_;
    DWORD& error_;
};

LONG SectorOffset(DWORD sector) { return static_cast<LONG>(sector * kSectorSize); }

// The size of the disk or file behind a handle, from both halves that
// GetFileSize gives: Windows 95 has no GetFileSizeEx.
bool FileBytes(HANDLE handle, int64_t& bytes)
{
    DWORD high = 0;
    SetLastError(ERROR_SUCCESS);
    const DWORD low = GetFileSize(handle, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS)
        return false;
    bytes = static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
    return true;
}

// The media of floppy drives, 8", 5.25" and 3.5", of every density.
bool IsFloppyMedia(MEDIA_TYPE media)
{
    switch (media) {
    case F5_1Pt2_512: case F3_1Pt44_512: case F3_2Pt88_512: case F3_720_512: case F5_360_512: case F5_320_512:
    case F5_320_1024: case F5_180_512: case F5_160_512: case F3_640_512: case F5_640_512: case F5_720_512:
    case F3_1Pt2_512: case F3_1Pt23_1024: case F5_1Pt23_1024: case F8_256_128:
        return true;
    default:
        return false;
    }
}

// The size of the disk in bytes as the system tells it, 0 where it cannot:
// its geometry, which also tells whether the drive is a floppy drive; else,
// where the system cannot tell the media (as Wine for a drive backed by an
// image file), the length of the volume or of the file behind it. A drive
// with no disk in it says so, in error.
int64_t DiskBytes(HANDLE volume, bool& floppy, DWORD& error)
{
    DISK_GEOMETRY geometry;
    GET_LENGTH_INFORMATION length;
    DWORD returned;
    floppy = true;
    error = 0;
    if (DeviceIoControl(volume, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, &geometry, sizeof geometry, &returned,
                        nullptr)) {
        floppy = IsFloppyMedia(geometry.MediaType);
        return geometry.Cylinders.QuadPart * geometry.TracksPerCylinder * geometry.SectorsPerTrack
            * geometry.BytesPerSector;
    }
    if (GetLastError() == ERROR_NOT_READY)
        error = ERROR_NOT_READY;
    if (DeviceIoControl(volume, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length, sizeof length, &returned, nullptr))
        return length.Length.QuadPart;
    int64_t bytes = 0;
    return FileBytes(volume, bytes) ? bytes : 0;
}

// What the system says the disk is, before the volume is locked or anything
// is written to it: a floppy disk, of a size it tells. A drive of which
// the system tells neither media nor size (Wine for a drive letter over a
// mounted volume) may be anything, and is refused as the disks that are
// known to be no floppies. Returns 0, or the error value with the reason
// kept.
DWORD RefuseAllButFloppies(HANDLE volume, int drive)
{
    bool floppy;
    DWORD error;
    const int64_t bytes = DiskBytes(volume, floppy, error);
    if (floppy && bytes == 0 && error != 0)
        return error;
    if (!floppy || bytes == 0)
        return RefuseAsNoFloppyDrive(static_cast<BYTE>(drive));
    return RefuseLargerThanAFloppy(static_cast<BYTE>(drive), bytes);
}

// What the system's check of the medium (check-verify) answered: a disk;
// another disk since the last check; no disk, or no drive any more; or any
// other failure, a drive that does not tell.
DiskPresence PresenceOfCheck(DWORD error)
{
    if (error == 0)
        return DiskPresence::Present;
    if (error == ERROR_MEDIA_CHANGED)
        return DiskPresence::Changed;
    const bool noDisk = error == ERROR_NOT_READY || error == ERROR_NO_MEDIA_IN_DRIVE || error == ERROR_DEV_NOT_EXIST
        || error == ERROR_DEVICE_NOT_CONNECTED;
    return noDisk ? DiskPresence::Absent : DiskPresence::Untold;
}

// Windows knows the 3.5" double-density formats by their two-sided sizes;
// a single-sided disk is one of them formatted on head 0 alone.
MEDIA_TYPE MediaOfFormat(const DiskFormat& format)
{
    return format.sectorsPerTrack == 8 ? F3_640_512 : F3_720_512;
}

// Whether the drive lists the media among those it can format; a drive
// that gives no list is left to try.
bool DriveCanFormat(HANDLE volume, MEDIA_TYPE media)
{
    DISK_GEOMETRY listed[16];
    DWORD returned = 0;
    if (!DeviceIoControl(volume, IOCTL_DISK_GET_MEDIA_TYPES, nullptr, 0, listed, sizeof listed, &returned, nullptr))
        return true;
    for (DWORD i = 0; i < returned / sizeof listed[0]; ++i) {
        if (listed[i].MediaType == media)
            return true;
    }
    return false;
}

// "\\.\A:", the volume of the drive.
void FormatVolumeName(char* name, int drive) { wsprintfA(name, "\\\\.\\%c:", 'A' + drive); }

}  // namespace

HANDLE VolumeSectorDevice::Open(int drive, DWORD access)
{
    DWORD error = 0;
    HANDLE held = nullptr;
    KeepOpenFailure("");
    {
        CloseOnError guard(held, error);
        char name[16];
        FormatVolumeName(name, drive);
        HANDLE volume = CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
        if (volume == INVALID_HANDLE_VALUE) {
            error = GetLastError();
        } else {
            held = volume;
            error = RefuseAllButFloppies(held, drive);
            if (error == 0)
                error = SendFsctl(held, FSCTL_LOCK_VOLUME);
        }
    }
    SetLastError(error);
    return held;
}

BOOL VolumeSectorDevice::Close(HANDLE handle)
{
    if (handle == nullptr)
        return TRUE;
    // What the system holds of the disk is written out first: a flush that
    // fails means that the disk lacks what the command wrote. Then the
    // volume is dismounted while still locked, so that the system reads the
    // disk afresh once it is free again; each step runs whatever became of
    // the one before.
    const BOOL flushed = FlushFileBuffers(handle);
    DWORD returned;
    DeviceIoControl(handle, FSCTL_DISMOUNT_VOLUME, nullptr, 0, nullptr, 0, &returned, nullptr);
    DeviceIoControl(handle, FSCTL_UNLOCK_VOLUME, nullptr, 0, nullptr, 0, &returned, nullptr);
    CloseHandle(handle);
    return flushed;
}

BOOL VolumeSectorDevice::WriteSector(HANDLE handle, int drive, DWORD sector, const BYTE* buffer)
{
    return WriteSectors(handle, drive, sector, 1, buffer);
}

BOOL VolumeSectorDevice::ReadSector(HANDLE handle, int drive, DWORD sector, BYTE* buffer)
{
    return ReadSectors(handle, drive, sector, 1, buffer);
}

// A transfer that moves fewer bytes than asked has failed: past the end of a
// smaller disk the system reports success with nothing moved.
BOOL VolumeSectorDevice::WriteSectors(HANDLE handle, int, DWORD first, DWORD count, const BYTE* buffer)
{
    SetFilePointer(handle, SectorOffset(DriveSector(first)), nullptr, FILE_BEGIN);
    DWORD moved = 0;
    return WriteFile(handle, buffer, count * kSectorSize, &moved, nullptr) && moved == count * kSectorSize;
}

BOOL VolumeSectorDevice::ReadSectors(HANDLE handle, int, DWORD first, DWORD count, BYTE* buffer)
{
    SetFilePointer(handle, SectorOffset(DriveSector(first)), nullptr, FILE_BEGIN);
    DWORD moved = 0;
    return ReadFile(handle, buffer, count * kSectorSize, &moved, nullptr) && moved == count * kSectorSize;
}

// The system numbers the disk as the type where it can be told to; else as
// its geometry says (a 720 KB drive: two sides of 9 sectors, which a
// single-sided disk fills on its first side); else, for an image without a
// geometry, as a disk of its size.
void VolumeSectorDevice::SetMediaGeometry(HANDLE handle, int, DWORD heads, DWORD sectorsPerTrack)
{
    g_mediaNumbering = {heads, sectorsPerTrack};
    g_driveNumbering = {};
    DISK_GEOMETRY geometry;
    int64_t bytes = 0;
    DWORD returned;
    if (SetDriveGeometry(handle, heads, sectorsPerTrack))
        return;
    if (DeviceIoControl(handle, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, &geometry, sizeof geometry, &returned,
                        nullptr))
        g_driveNumbering = {geometry.TracksPerCylinder, geometry.SectorsPerTrack};
    else if (FileBytes(handle, bytes))
        g_driveNumbering = NumberingOfSectors(bytes / kSectorSize);
}

DWORD VolumeSectorDevice::DiskSectors(HANDLE handle, int)
{
    bool floppy;
    DWORD error;
    return static_cast<DWORD>(DiskBytes(handle, floppy, error) / kSectorSize);
}

// The system's check of the medium, where a disk changed since the copy
// began is gone as well; then the disk's size, which a drive that the
// system no longer has, or a loop device whose file shrank, has lost (a
// disk opens only where the system tells its size).
BOOL VolumeSectorDevice::DiskPresent(HANDLE handle, int)
{
    const DiskPresence presence = PresenceOfCheck(SendFsctl(handle, IOCTL_DISK_CHECK_VERIFY));
    if (presence == DiskPresence::Absent || presence == DiskPresence::Changed)
        return FALSE;
    bool floppy;
    DWORD error;
    return DiskBytes(handle, floppy, error) > 0;
}

// One track side per call, so that a failure names it.
BOOL VolumeSectorDevice::FormatTrack(HANDLE handle, int, DWORD cylinder, DWORD head, const DiskFormat& format)
{
    const MEDIA_TYPE media = MediaOfFormat(format);
    if (cylinder == 0 && head == 0 && !DriveCanFormat(handle, media)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    FORMAT_PARAMETERS parameters = {media, cylinder, cylinder, head, head};
    WORD badTracks[kTracks * 2];
    DWORD returned;
    return DeviceIoControl(handle, IOCTL_DISK_FORMAT_TRACKS, &parameters, sizeof parameters, badTracks,
                           sizeof badTracks, &returned, nullptr);
}

// The volume, opened for the question alone and without a lock, answers
// IOCTL_STORAGE_CHECK_VERIFY; a volume that does not open without a disk
// answers with the open's error.
DiskPresence VolumeSectorDevice::DiskInDrive(int drive)
{
    char name[16];
    FormatVolumeName(name, drive);
    HANDLE volume = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    DWORD error = volume == INVALID_HANDLE_VALUE ? GetLastError() : SendFsctl(volume, IOCTL_STORAGE_CHECK_VERIFY);
    if (volume != INVALID_HANDLE_VALUE)
        CloseHandle(volume);
    return PresenceOfCheck(error);
}

DWORD VolumeSectorDevice::SendFsctl(HANDLE handle, DWORD code)
{
    DWORD returned;
    return DeviceIoControl(handle, code, nullptr, 0, nullptr, 0, &returned, nullptr) ? 0 : GetLastError();
}
