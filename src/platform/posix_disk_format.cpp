#include "posix_disk_format.h"

#include "posix_disk_kind.h"
#include "posix_errors.h"
#include "posix_floppy_geometry.h"
#include "posix_ufi.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <linux/fd.h>
#include <linux/fs.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr BYTE kFormatFiller = 0xE5;
constexpr unsigned kCommandTimeoutMs = 60000;
constexpr int kSenseIllegalRequest = 0x05;
constexpr int kSenseDataProtect = 0x07;
constexpr int kSenseNotReady = 0x02;

struct Track {
    DWORD cylinder;
    DWORD head;
    DWORD sectors;  // per track
};

bool IsScsiDrive(int fd)
{
    int version;
    return ioctl(fd, SG_GET_VERSION_NUM, &version) == 0;
}

BOOL FormatFloppyTrack(DriveHandle* drive, const Track& track)
{
    if (track.cylinder == 0 && track.head == 0) {
        if (!SetFloppyGeometry(drive, drive->mediaHeads, track.sectors))
            return FALSE;
        if (ioctl(drive->fd, FDFMTBEG) != 0)
            return FailWithErrno(drive->path, errno);
        drive->formatBegun = true;
    }
    format_descr side = {0, track.head, track.cylinder};
    return ioctl(drive->fd, FDFMTTRK, &side) == 0 ? TRUE : FailWithErrno(drive->path, errno);
}

// Refuses a format that the drive cannot make: a drive that INQUIRY does
// not call a removable disk (only floppy drives are formatted), a
// single-sided format, or a capacity missing from those the drive lists. A
// drive that lists none (it does not know the command) is left to try.
BOOL CheckScsiFormat(DriveHandle* drive, DWORD blocks)
{
    BYTE inquiry[kUfiCommandSize];
    BYTE identity[kInquirySize] = {};
    UfiInquiry(inquiry);
    if (!SendUfiCommand(drive, inquiry, SG_DXFER_FROM_DEV, identity, sizeof identity))
        return FALSE;
    if (!IsRemovableDirectAccess(identity, sizeof identity))
        return FailWithReason(ERROR_NOT_SUPPORTED, drive->path + ": not a removable disk; F formats floppy disks only");
    if (drive->mediaHeads != 2)
        return FailWithReason(ERROR_NOT_SUPPORTED,
                              drive->path + ": a USB floppy drive formats double-sided disks only");
    BYTE command[kUfiCommandSize];
    BYTE answer[kFormatCapacitiesSize] = {};
    UfiReadFormatCapacities(command);
    if (!SendUfiCommand(drive, command, SG_DXFER_FROM_DEV, answer, sizeof answer))
        return GetLastError() == ERROR_NOT_SUPPORTED ? TRUE : FALSE;
    const std::string unlisted = UnlistedCapacity(answer, sizeof answer, blocks);
    return unlisted.empty() ? TRUE : FailWithReason(ERROR_NOT_SUPPORTED, drive->path + ": " + unlisted);
}

BOOL FormatScsiTrack(DriveHandle* drive, const Track& track)
{
    const DWORD blocks = kFloppyTracks * 2 * track.sectors;
    if (track.cylinder == 0 && track.head == 0 && !CheckScsiFormat(drive, blocks))
        return FALSE;
    UfiFormatUnit format = UfiFormatTrack(track.cylinder, track.head, blocks);
    if (!SendUfiCommand(drive, format.command, SG_DXFER_TO_DEV, format.parameters, sizeof format.parameters))
        return FALSE;
    drive->formattedBlocks = blocks;
    return TRUE;
}

// The sides and sectors per track of a device of that many bytes, as the
// devices number a disk of its size: 80 tracks of one or two sides of 8 or
// 9 sectors, or two of 18; for any other size, those of the format.
void NumberAsDevice(DriveHandle* drive, uint64_t bytes, DWORD formatSectors)
{
    const uint64_t perCylinder = bytes / 512 / kFloppyTracks;
    const bool floppySize = bytes % (512ull * kFloppyTracks) == 0
        && (perCylinder == 8 || perCylinder == 9 || perCylinder == 16 || perCylinder == 18 || perCylinder == 36);
    drive->fillHeads = !floppySize ? drive->mediaHeads : perCylinder > 9 ? 2 : 1;
    drive->fillSectors = !floppySize ? formatSectors : static_cast<DWORD>(perCylinder) / drive->fillHeads;
}

// Sets up a drive that the format fills: an image file takes the size of
// the disk; a block device (a loop device) keeps its own, and the format's
// sectors lie where the devices number them on a disk of that size, on the
// first side of each track for a single-sided format on a double-sided
// device. A device too small for the format is refused before anything is
// written.
BOOL BeginFill(DriveHandle* drive, DWORD sectors)
{
    const uint64_t bytes = kFloppyTracks * drive->mediaHeads * sectors * 512ull;
    if (!drive->blockDevice) {
        if (ftruncate(drive->fd, static_cast<off_t>(bytes)) != 0)
            return FailWithErrno(drive->path, errno);
        drive->imageSize = static_cast<off_t>(bytes);
        drive->fillHeads = drive->mediaHeads;
        drive->fillSectors = sectors;
        return TRUE;
    }
    uint64_t held = 0;
    if (!BlockDeviceBytes(drive->fd, held))
        return FailWithErrno(drive->path, errno);
    NumberAsDevice(drive, held, sectors);
    if (held >= bytes && drive->fillHeads >= drive->mediaHeads && drive->fillSectors >= sectors)
        return TRUE;
    return FailWithReason(ERROR_NOT_SUPPORTED, drive->path + ": " + std::to_string(held / 512)
                                                   + " sectors, too few for the format's " + std::to_string(bytes / 512));
}

// Fills the track side with the filler byte, through the aligned buffer
// that O_DIRECT needs.
BOOL FillTrack(DriveHandle* drive, const Track& track)
{
    const off_t trackBytes = track.sectors * 512;
    if (track.cylinder == 0 && track.head == 0 && !BeginFill(drive, track.sectors))
        return FALSE;
    std::memset(drive->bounce, kFormatFiller, trackBytes);
    const off_t offset = (track.cylinder * drive->fillHeads + track.head) * drive->fillSectors * 512;
    const ssize_t written = pwrite(drive->fd, drive->bounce, trackBytes, offset);
    if (written == trackBytes)
        return TRUE;
    return FailWithErrno(drive->path, written < 0 ? errno : ENOSPC);
}

}  // namespace

// A UFI command through SG_IO: TRUE when the drive took it. A refusal
// keeps the drive's sense as the reason; a command that the drive does not
// know leaves ERROR_NOT_SUPPORTED.
BOOL SendUfiCommand(DriveHandle* drive, const BYTE* command, int direction, void* data, unsigned size)
{
    BYTE sense[32] = {};
    sg_io_hdr_t request = {};
    request.interface_id = 'S';
    request.cmd_len = kUfiCommandSize;
    request.cmdp = const_cast<BYTE*>(command);
    request.dxfer_direction = direction;
    request.dxferp = data;
    request.dxfer_len = size;
    request.sbp = sense;
    request.mx_sb_len = sizeof sense;
    request.timeout = kCommandTimeoutMs;
    if (ioctl(drive->fd, SG_IO, &request) != 0)
        return FailWithErrno(drive->path, errno);
    if ((request.info & SG_INFO_OK_MASK) == SG_INFO_OK)
        return TRUE;
    const int key = sense[2] & 0x0F;
    char reason[96];
    std::snprintf(reason, sizeof reason, ": the drive refused command %02Xh (sense %X/%02X/%02X)", command[0], key,
                  sense[12], sense[13]);
    const DWORD error = key == kSenseDataProtect ? ERROR_WRITE_PROTECT
        : key == kSenseNotReady                  ? ERROR_NOT_READY
        : key == kSenseIllegalRequest            ? ERROR_NOT_SUPPORTED
                                                 : ERROR_WRITE_FAULT;
    return FailWithReason(error, drive->path + reason);
}

BOOL FormatTracks(DriveHandle* drive, LPCVOID in, DWORD inSize)
{
    if (in == nullptr || inSize < sizeof(FORMAT_PARAMETERS))
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    const auto& parameters = *static_cast<const FORMAT_PARAMETERS*>(in);
    const DWORD sectors = parameters.MediaType == F3_720_512 ? 9 : parameters.MediaType == F3_640_512 ? 8 : 0;
    if (sectors == 0 || parameters.StartCylinderNumber > parameters.EndCylinderNumber
        || parameters.EndCylinderNumber >= kFloppyTracks || parameters.StartHeadNumber > parameters.EndHeadNumber
        || parameters.EndHeadNumber >= drive->mediaHeads)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!drive->writable)
        return Fail(drive->writeRefusal, FALSE);
    const bool floppy = drive->blockDevice && IsFloppyDevice(drive->fd);
    const bool scsi = drive->blockDevice && !floppy && IsScsiDrive(drive->fd);
    for (DWORD cylinder = parameters.StartCylinderNumber; cylinder <= parameters.EndCylinderNumber; ++cylinder) {
        for (DWORD head = parameters.StartHeadNumber; head <= parameters.EndHeadNumber; ++head) {
            const Track track = {cylinder, head, sectors};
            const BOOL formatted = floppy ? FormatFloppyTrack(drive, track)
                : scsi                    ? FormatScsiTrack(drive, track)
                                          : FillTrack(drive, track);
            drive->written = true;
            if (!formatted)
                return FALSE;
        }
    }
    return TRUE;
}

void RereadFormattedCapacity(DriveHandle* drive)
{
    uint64_t bytes = 0;
    if (drive->formattedBlocks == 0 || (BlockDeviceBytes(drive->fd, bytes) && bytes == drive->formattedBlocks * 512ull))
        return;
    int reset = SG_SCSI_RESET_DEVICE;
    ioctl(drive->fd, SG_SCSI_RESET, &reset);
    ioctl(drive->fd, BLKRRPART);
    drive->formattedBlocks = 0;
}
