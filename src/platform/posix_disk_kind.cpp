/*
 * Tells floppy drives apart from other block devices by asking the kernel through ioctl, fstat and
 * the device's sysfs entry under /sys/dev/block/major:minor. KindOfBlockDevice gathers these facts
 * into a BlockDeviceKind, WhyNotADrive judges that kind into a reason or an empty string, and
 * IsMounted scans the process's mount table for a device number. The functions share no state;
 * each works from an open descriptor or a device number.
 */
#include "posix_disk_kind.h"

#include "windows_api.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <linux/fs.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

bool BlockDeviceBytes(int fd, uint64_t& bytes) { return ioctl(fd, BLKGETSIZE64, &bytes) == 0; }

bool IsReadOnlyBlockDevice(int fd)
{
    int readOnly = 0;
    // Both the call must succeed and the flag be nonzero, so a device that cannot answer counts as
    // writable.
    return ioctl(fd, BLKROGET, &readOnly) == 0 && readOnly != 0;
}

bool IsFloppyDevice(int fd)
{
    struct stat status;
    return fstat(fd, &status) == 0 && S_ISBLK(status.st_mode) && major(status.st_rdev) == FLOPPY_MAJOR;
}

namespace {

// Whether the file in the kernel's folder of the device (its sysfs entry)
// holds "1".
bool SysfsFlag(const std::string& folder, const char* name)
{
    // "re" opens for reading with close-on-exec; a missing file reads as false.
    std::FILE* file = std::fopen((folder + "/" + name).c_str(), "re");
    if (file == nullptr)
        return false;
    // Only the first character is read, so "1\n" and "10" both count as set.
    const bool set = std::fgetc(file) == '1';
    std::fclose(file);
    return set;
}

bool SysfsEntryExists(const std::string& folder, const char* name)
{
    struct stat status;
    // Only existence matters: a partition's folder holds a "partition" file, a whole disk's does
    // not.
    return stat((folder + "/" + name).c_str(), &status) == 0;
}

}  // namespace

BlockDeviceKind KindOfBlockDevice(int fd)
{
    BlockDeviceKind kind;
    struct stat status;
    // A descriptor that fstat rejects, or that is no block device, yields the all-false kind with
    // zero bytes.
    if (fstat(fd, &status) != 0 || !S_ISBLK(status.st_mode))
        return kind;
    kind.floppyDriver = major(status.st_rdev) == FLOPPY_MAJOR;
    kind.loop = major(status.st_rdev) == LOOP_MAJOR;
    // Example: device 2:0 gives /sys/dev/block/2:0.
    const std::string folder =
        "/sys/dev/block/" + std::to_string(major(status.st_rdev)) + ":" + std::to_string(minor(status.st_rdev));
    kind.partition = SysfsEntryExists(folder, "partition");
    // A partition's entry lies inside that of its disk.
    kind.removable = SysfsFlag(kind.partition ? folder + "/.." : folder, "removable");
    // The result is ignored: bytes starts at 0, and a zero size never trips the size test in
    // WhyNotADrive.
    BlockDeviceBytes(fd, kind.bytes);
    return kind;
}

std::string WhyNotADrive(const BlockDeviceKind& kind)
{
    // Partitions are judged before size, so even a tiny partition of a removable disk is no drive.
    if (kind.partition)
        return kind.removable ? "a partition of a removable disk, not a floppy drive"
                              : "a partition of a hard disk, not a floppy drive";
    // Size comes before kind: a floppy-driver or loop device over the limit is still refused.
    if (kind.bytes > static_cast<uint64_t>(kLargestFloppyBytes))
        return std::to_string(kind.bytes) + " bytes, too large for a floppy disk";
    if (!kind.floppyDriver && !kind.loop && !kind.removable)
        return "a fixed disk, not a floppy drive";
    return "";
}

bool IsMounted(dev_t device)
{
    std::FILE* table = std::fopen("/proc/self/mountinfo", "re");
    if (table == nullptr)
        return false;
    bool mounted = false;
    char* line = nullptr;
    size_t capacity = 0;
    // Each mountinfo line starts with two mount IDs, which %*s skips, then the device's
    // major:minor. The loop stops at the first match or when getline returns nothing more.
    while (!mounted && getline(&line, &capacity, table) > 0) {
        unsigned mountedMajor = 0;
        unsigned mountedMinor = 0;
        mounted = std::sscanf(line, "%*s %*s %u:%u", &mountedMajor, &mountedMinor) == 2
            && makedev(mountedMajor, mountedMinor) == device;
    }
    std::free(line);
    std::fclose(table);
    return mounted;
}
