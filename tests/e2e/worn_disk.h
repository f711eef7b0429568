// A worn disk for tests: an image served by worn-disk-fs, whose chosen
// sectors fail to read.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The worn disk: an image served by worn-disk-fs, mounted in the test's
// folder, its daemon stopped and the mount gone at the end.
class WornDisk {
public:
    WornDisk(const std::string& image, const std::string& mountPoint, const std::vector<std::string>& faults)
        : mountPoint_(mountPoint)
    {
        std::filesystem::create_directory(mountPoint);
        std::vector<std::string> words = {VELDISK_WORN_DISK_FS, image, mountPoint};
        words.insert(words.end(), faults.begin(), faults.end());
        daemon_ = fork();
        if (daemon_ == 0) {
            std::vector<char*> argv;
            for (auto& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        // The mount is there once its file is.
        struct stat status;
        for (int tries = 0; tries < 500 && stat(Path().c_str(), &status) != 0; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    ~WornDisk()
    {
        std::system(("fusermount3 -u -z '" + mountPoint_ + "' 2>/dev/null").c_str());
        kill(daemon_, SIGTERM);
        waitpid(daemon_, nullptr, 0);
    }

    std::string Path() const { return mountPoint_ + "/disk"; }

private:
    std::string mountPoint_;
    pid_t daemon_ = -1;
};

// Why a worn disk cannot be made here, or empty when it can.
inline std::string WornDiskUnavailable()
{
    if (std::string(VELDISK_WORN_DISK_FS).empty())
        return "worn-disk-fs needs libfuse3-dev";
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        return "no /dev/fuse here";
    return std::system("command -v fusermount3 >/dev/null 2>&1") == 0 ? "" : "fusermount3 (fuse3) is needed";
}
