// A disk taken out does not always make its reads fail: a loop device
// whose file shrank reads 0 bytes, and so does a SCSI disk that the kernel
// deleted (a USB drive pulled), whose node is gone as well; a loop device
// over a file that shrank, or whose FUSE daemon died, fails its reads with
// EIO, as a bad sector does. So the drive is asked, each way that applies
// to it.
#include "posix_disk_presence.h"

#include "posix_disk_kind.h"
#include "posix_errors.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <linux/major.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

constexpr unsigned kTestUnitReadyTimeoutMs = 10000;
constexpr int kSenseNotReady = 0x02;
constexpr int kMediumNotPresent = 0x3A;  // additional sense code

// Whether the node that named the drive still names the same device.
bool NodeRemains(const DriveHandle* drive, const struct stat& opened)
{
    struct stat now;
    return stat(drive->path.c_str(), &now) == 0 && now.st_rdev == opened.st_rdev;
}

// Whether a SCSI disk answers TEST UNIT READY without "medium not present";
// a device that does not take SCSI commands is not asked.
bool ScsiMediumPresent(int fd)
{
    unsigned char command[6] = {};
    unsigned char sense[32] = {};
    sg_io_hdr_t request = {};
    request.interface_id = 'S';
    request.cmd_len = sizeof command;
    request.cmdp = command;
    request.dxfer_direction = SG_DXFER_NONE;
    request.sbp = sense;
    request.mx_sb_len = sizeof sense;
    request.timeout = kTestUnitReadyTimeoutMs;
    if (ioctl(fd, SG_IO, &request) != 0)
        return errno != ENODEV && errno != ENXIO;
    if (request.sb_len_wr == 0)
        return true;
    // Sense in the descriptor format (72h, 73h) or the fixed one.
    const bool descriptor = (sense[0] & 0x7F) >= 0x72;
    const int key = (descriptor ? sense[1] : sense[2]) & 0x0F;
    const int code = descriptor ? sense[2] : sense[12];
    return key != kSenseNotReady || code != kMediumNotPresent;
}

// Whether the file behind a loop device still holds the device's bytes: a
// FUSE file system whose daemon died answers ENOTCONN, and a file that
// shrank no longer reaches the end of the device.
bool LoopFileHoldsDisk(const struct stat& opened, uint64_t bytes)
{
    const std::string entry = "/sys/dev/block/" + std::to_string(major(opened.st_rdev)) + ":"
        + std::to_string(minor(opened.st_rdev)) + "/loop/backing_file";
    std::FILE* file = std::fopen(entry.c_str(), "re");
    if (file == nullptr)
        return true;
    char path[4096] = {};
    const bool named = std::fgets(path, sizeof path, file) != nullptr;
    std::fclose(file);
    std::string name = named ? path : "";
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    struct stat status;
    if (name.empty() || stat(name.c_str(), &status) != 0)
        return name.empty() || (errno != ENOTCONN && errno != EIO);
    return !S_ISREG(status.st_mode) || static_cast<uint64_t>(status.st_size) >= bytes;
}

}  // namespace

BOOL CheckDiskPresent(DriveHandle* drive)
{
    struct stat opened;
    if (fstat(drive->fd, &opened) != 0)
        return Fail(ERROR_DEV_NOT_EXIST, FALSE);
    if (!S_ISBLK(opened.st_mode))
        return opened.st_size > 0 && opened.st_size >= drive->imageSize ? TRUE : Fail(ERROR_NOT_READY, FALSE);
    uint64_t bytes = 0;
    if (!NodeRemains(drive, opened))
        return Fail(ERROR_DEV_NOT_EXIST, FALSE);
    if (!BlockDeviceBytes(drive->fd, bytes) || bytes == 0)
        return Fail(ERROR_NOT_READY, FALSE);
    if (major(opened.st_rdev) == LOOP_MAJOR)
        return LoopFileHoldsDisk(opened, bytes) ? TRUE : Fail(ERROR_DEV_NOT_EXIST, FALSE);
    return ScsiMediumPresent(drive->fd) ? TRUE : Fail(ERROR_NOT_READY, FALSE);
}
