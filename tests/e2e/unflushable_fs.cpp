// A file system in memory, one folder deep, on which every fsync fails with
// EIO: a disk that takes writes and cannot keep them. Usage:
// unflushable_fs MOUNTPOINT (runs in the foreground until unmounted).
#include "../fuse_file_system.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

// Holds a file's contents and its permission bits; the file-type bits are added only when
// attributes are reported.
struct Node {
    std::string bytes;
    mode_t mode = 0644;
};

// Shared by every callback; there are no folders besides the root, so each key holds a single
// level.
std::map<std::string, Node> g_files;  // by path, "/name"

int GetAttributes(const char* path, struct stat* status, fuse_file_info*)
{
    // RootFolderStatus answers for the path first; any other path must be a stored file.
    if (RootFolderStatus(path, status))
        return 0;
    const auto file = g_files.find(path);
    if (file == g_files.end())
        return -ENOENT;
    status->st_mode = S_IFREG | file->second.mode;
    status->st_nlink = 1;
    status->st_size = static_cast<off_t>(file->second.bytes.size());
    return 0;
}

int ReadFolder(const char*, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    std::vector<std::string> names;
    // Strips the leading slash from each key, and the map yields the names in sorted order.
    for (const auto& [path, node] : g_files)
        names.push_back(path.substr(1));
    ListRootFolder(buffer, fill, names);
    return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info*)
{
    // An existing file is left as it is; otherwise indexing the map creates an empty node, which
    // keeps only the permission bits of the mode.
    if (g_files.count(path) != 0)
        return -EEXIST;
    g_files[path].mode = mode & 07777;
    return 0;
}

int Open(const char* path, fuse_file_info* info)
{
    const auto file = g_files.find(path);
    if (file == g_files.end())
        return -ENOENT;
    // O_TRUNC empties the file at open time; without it the contents stay, and writes overwrite
    // from their offset.
    if ((info->flags & O_TRUNC) != 0)
        file->second.bytes.clear();
    return 0;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*)
{
    const auto file = g_files.find(path);
    if (file == g_files.end())
        return -ENOENT;
    const std::string& bytes = file->second.bytes;
    // Reading at or past the end returns 0, which FUSE takes as end of file.
    if (offset >= static_cast<off_t>(bytes.size()))
        return 0;
    // For example, a 10-byte file read at offset 6 for 8 bytes copies 4.
    const size_t count = std::min(size, bytes.size() - static_cast<size_t>(offset));
    std::memcpy(buffer, bytes.data() + offset, count);
    return static_cast<int>(count);
}

int Write(const char* path, const char* buffer, size_t size, off_t offset, fuse_file_info*)
{
    const auto file = g_files.find(path);
    if (file == g_files.end())
        return -ENOENT;
    std::string& bytes = file->second.bytes;
    // Writing past the end first grows the string and zero-fills any gap: in a 4-byte file, 2
    // bytes written at offset 6 give 8 bytes, with bytes 4 and 5 zero.
    if (bytes.size() < offset + size)
        bytes.resize(offset + size);
    bytes.replace(static_cast<size_t>(offset), size, buffer, size);
    return static_cast<int>(size);
}

int Truncate(const char* path, off_t size, fuse_file_info*)
{
    const auto file = g_files.find(path);
    if (file == g_files.end())
        return -ENOENT;
    file->second.bytes.resize(static_cast<size_t>(size));
    return 0;
}

int Rename(const char* from, const char* to, unsigned int)
{
    const auto file = g_files.find(from);
    if (file == g_files.end())
        return -ENOENT;
    // The node is copied before the erase because the iterator is invalid after it, and any file
    // already at the destination is replaced.
    const Node node = file->second;
    g_files.erase(file);
    g_files[to] = node;
    return 0;
}

int Unlink(const char* path) { return g_files.erase(path) != 0 ? 0 : -ENOENT; }

int ChangeMode(const char* path, mode_t mode, fuse_file_info*)
{
    const auto file = g_files.find(path);
    if (file == g_files.end())
        return -ENOENT;
    file->second.mode = mode & 07777;
    return 0;
}

// Takes ownership and time changes without storing them, so those calls succeed.
int ChangeOwner(const char*, uid_t, gid_t, fuse_file_info*) { return 0; }

int SetTimes(const char*, const timespec*, fuse_file_info*) { return 0; }

// What the file system exists for: nothing written reaches its disk.
int Flush(const char*, int, fuse_file_info*) { return -EIO; }

// Syncing the folder fails the same way as syncing a file.
int FlushFolder(const char*, int, fuse_file_info*) { return -EIO; }

}  // namespace

int main(int argc, char* argv[])
{
    // Value-initialised, so every callback not set below stays null.
    fuse_operations operations = {};
    operations.getattr = GetAttributes;
    operations.readdir = ReadFolder;
    operations.create = Create;
    operations.open = Open;
    operations.read = Read;
    operations.write = Write;
    operations.truncate = Truncate;
    operations.rename = Rename;
    operations.unlink = Unlink;
    operations.chmod = ChangeMode;
    operations.chown = ChangeOwner;
    operations.utimens = SetTimes;
    operations.fsync = Flush;
    operations.fsyncdir = FlushFolder;
    // Anything other than exactly one mount point argument exits with status 2 before mounting.
    if (argc != 2)
        return 2;
    return ServeFileSystem(argv[0], argv[1], operations);
}
