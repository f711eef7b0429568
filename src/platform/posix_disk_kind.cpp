#include "posix_disk_kind.h"

#include <cstdio>
#include <cstdlib>

#include <linux/fs.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

bool BlockDeviceBytes(int fd, uint64_t& bytes) { return ioctl(fd, BLKGETSIZE64, &bytes) == 0; }

bool IsReadOnlyBlockDevice(int fd)
{
    int readOnly = 0;
    return ioctl(fd, BLKROGET, &readOnly) == 0 && readOnly != 0;
}

bool IsFloppyDevice(int fd)
{
    struct stat status;
    return fstat(fd, &status) == 0 && S_ISBLK(status.st_mode) && major(status.st_rdev) == FLOPPY_MAJOR;
}

bool IsMounted(dev_t device)
{
    std::FILE* table = std::fopen("/proc/self/mountinfo", "re");
    if (table == nullptr)
        return false;
    bool mounted = false;
    char* line = nullptr;
    size_t capacity = 0;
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
