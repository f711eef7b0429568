#include "posix_loop_files.h"

#include <cstdio>
#include <cstring>

#include <dirent.h>

namespace {

// The path of the file behind a bound loop device, from its sysfs entry;
// empty for a loop device that is not bound.
std::string BackingFile(const std::string& loop)
{
    std::FILE* file = std::fopen(("/sys/block/" + loop + "/loop/backing_file").c_str(), "re");
    if (file == nullptr)
        return "";
    char path[4096] = "";
    const bool read = std::fgets(path, sizeof path, file) != nullptr;
    std::fclose(file);
    if (!read)
        return "";
    path[std::strcspn(path, "\n")] = '\0';
    return path;
}

}  // namespace

std::vector<std::string> LoopDevicesOf(const struct stat& file)
{
    std::vector<std::string> devices;
    DIR* block = opendir("/sys/block");
    if (block == nullptr)
        return devices;
    while (const dirent* entry = readdir(block)) {
        if (std::strncmp(entry->d_name, "loop", 4) != 0)
            continue;
        const std::string backing = BackingFile(entry->d_name);
        struct stat status;
        if (!backing.empty() && stat(backing.c_str(), &status) == 0 && status.st_dev == file.st_dev
            && status.st_ino == file.st_ino)
            devices.push_back(std::string("/dev/") + entry->d_name);
    }
    closedir(block);
    return devices;
}
