// What the FUSE file systems of the tests share: a root folder that lists
// their files, and the daemon run in the foreground on one thread until its
// mount point is unmounted.
#pragma once

#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

// Fills in the status of the root folder; false for any other path, whose
// status is then cleared for the caller to fill in.
inline bool RootFolderStatus(const char* path, struct stat* status)
{
    std::memset(status, 0, sizeof *status);
    if (std::strcmp(path, "/") != 0)
        return false;
    status->st_mode = S_IFDIR | 0755;
    status->st_nlink = 2;
    return true;
}

// Lists the root folder: ".", ".." and the names.
inline void ListRootFolder(void* entries, fuse_fill_dir_t fill, const std::vector<std::string>& names)
{
    fill(entries, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(entries, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    for (const std::string& name : names)
        fill(entries, name.c_str(), nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
}

// Serves the operations on the mount point, in the foreground and on one
// thread, until it is unmounted.
inline int ServeFileSystem(const char* program, const char* mountPoint, const fuse_operations& operations)
{
    char* arguments[] = {const_cast<char*>(program), const_cast<char*>(mountPoint), const_cast<char*>("-f"),
                         const_cast<char*>("-s"), nullptr};
    return fuse_main(4, arguments, &operations, nullptr);
}
