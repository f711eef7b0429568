// A worn floppy disk for tests: a FUSE file system with one file, "disk",
// that serves an image file, and whose chosen sectors fail to read with EIO,
// always or only the first times they are read. Its file is opened with
// direct I/O, so that each read of the program under test arrives here as
// it was made, with no page cache rounding it to whole pages.
//
//   worn-disk-fs IMAGE MOUNTPOINT [SECTOR | SECTOR:TIMES | gone@SECTOR]...
//
// SECTOR fails every read, SECTOR:TIMES its first TIMES reads; gone@SECTOR
// ends the process as a read reaches that sector, as a drive that goes
// away: the kernel then fails that read and every later one.
#include "fuse_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr off_t kSectorSize = 512;
constexpr char kDiskPath[] = "/disk";

int g_image = -1;
off_t g_imageSize = 0;
std::map<off_t, int> g_failingReads;  // sector: reads left to fail, -1 for all
off_t g_goneAt = -1;

int GetAttributes(const char* path, struct stat* status, fuse_file_info*)
{
    if (RootFolderStatus(path, status))
        return 0;
    if (std::strcmp(path, kDiskPath) != 0)
        return -ENOENT;
    status->st_mode = S_IFREG | 0644;
    status->st_nlink = 1;
    status->st_size = g_imageSize;
    return 0;
}

int ReadFolder(const char* path, void* entries, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    if (std::strcmp(path, "/") != 0)
        return -ENOENT;
    ListRootFolder(entries, fill, {kDiskPath + 1});
    return 0;
}

int Open(const char* path, fuse_file_info* file)
{
    if (std::strcmp(path, kDiskPath) != 0)
        return -ENOENT;
    file->direct_io = 1;
    return 0;
}

// A read fails whole when any sector it touches fails, as a drive's command
// does; each failing sector in it counts the read.
int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info*)
{
    const off_t end = std::min(offset + static_cast<off_t>(size), g_imageSize);
    bool failed = false;
    for (off_t sector = offset / kSectorSize; sector * kSectorSize < end; ++sector) {
        if (g_goneAt >= 0 && sector >= g_goneAt)
            _exit(0);
        const auto failing = g_failingReads.find(sector);
        if (failing != g_failingReads.end() && failing->second != 0) {
            if (failing->second > 0)
                --failing->second;
            failed = true;
        }
    }
    if (failed)
        return -EIO;
    if (offset >= end)
        return 0;
    const ssize_t moved = pread(g_image, buffer, end - offset, offset);
    return moved < 0 ? -errno : static_cast<int>(moved);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: worn-disk-fs IMAGE MOUNTPOINT [SECTOR | SECTOR:TIMES | gone@SECTOR]...\n");
        return 2;
    }
    g_image = open(argv[1], O_RDONLY);
    struct stat status;
    if (g_image < 0 || fstat(g_image, &status) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    g_imageSize = status.st_size;
    for (int i = 3; i < argc; ++i) {
        const std::string rule = argv[i];
        if (rule.rfind("gone@", 0) == 0) {
            g_goneAt = std::atol(rule.c_str() + 5);
            continue;
        }
        const size_t colon = rule.find(':');
        g_failingReads[std::atol(rule.c_str())] = colon == std::string::npos ? -1 : std::atoi(rule.c_str() + colon + 1);
    }
    fuse_operations operations = {};
    operations.getattr = GetAttributes;
    operations.readdir = ReadFolder;
    operations.open = Open;
    operations.read = Read;
    return ServeFileSystem(argv[0], argv[2], operations);
}
