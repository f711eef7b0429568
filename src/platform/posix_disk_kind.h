// What kind of disk an open block device is: its size, whether it is the
// floppy driver's, whether a file system is mounted from it.
#pragma once

#include <cstdint>

#include <sys/types.h>

// The largest floppy disk, 2.88 MB. A larger block device is some other
// disk, which a slip of one letter in its name must never overwrite.
constexpr uint64_t kLargestFloppyBytes = 5760 * 512;
// The tracks on each side of a 3.5" disk.
constexpr unsigned kFloppyTracks = 80;

// The size of the block device in bytes; false when it cannot be told.
bool BlockDeviceBytes(int fd, uint64_t& bytes);

// Whether the open block device says it is read-only.
bool IsReadOnlyBlockDevice(int fd);

bool IsFloppyDevice(int fd);

// Whether a file system is mounted from the block device.
bool IsMounted(dev_t device);
