// What kind of disk an open block device is: its size, whether it is the
// floppy driver's, whether a file system is mounted from it.
#pragma once

#include <cstdint>
#include <string>

#include <sys/types.h>

// The tracks on each side of a 3.5" disk.
constexpr unsigned kFloppyTracks = 80;

// The size of the block device in bytes; false when it cannot be told.
bool BlockDeviceBytes(int fd, uint64_t& bytes);

// Whether the open block device says it is read-only.
bool IsReadOnlyBlockDevice(int fd);

bool IsFloppyDevice(int fd);

// What tells a floppy drive from other block devices.
struct BlockDeviceKind {
    bool floppyDriver = false;
    bool loop = false;
    bool partition = false;
    bool removable = false;  // the disk, or for a partition the disk it is on
    uint64_t bytes = 0;
};

// The kind of the open block device, from the kernel's own account of it.
BlockDeviceKind KindOfBlockDevice(int fd);

// Why a block device of that kind is no drive, or empty when it is one: a
// drive is a disk of the floppy driver, a loop device, or a whole disk that
// the kernel calls removable (as every USB floppy drive is), of at most
// 2.88 MB. A partition and a fixed disk never are, whatever their size.
std::string WhyNotADrive(const BlockDeviceKind& kind);

// Whether a file system is mounted from the block device.
bool IsMounted(dev_t device);
