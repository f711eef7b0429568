// A FUSE file system of the tests (worn-disk-fs, unflushable_fs) mounted on
// a folder for the life of a test: its daemon started, the mount waited
// for, and at the end the mount gone and the daemon stopped.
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

// Why the file system program cannot run here, or empty when it can.
inline std::string FuseUnavailable(const std::string& program)
{
    if (program.empty())
        return "the FUSE file systems of the tests need libfuse3-dev";
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        return "no /dev/fuse here";
    if (std::system("command -v fusermount3 >/dev/null 2>&1") != 0)
        return "fusermount3 (fuse3) is needed";
    return "";
}

class FuseMount {
public:
    // Runs the program with the arguments, one of which is the mount point,
    // and returns once the file system is mounted there (or after 5 s).
    FuseMount(const std::string& mountPoint, std::vector<std::string> words) : mountPoint_(mountPoint)
    {
        std::filesystem::create_directory(mountPoint);
        struct stat before = {};
        stat(mountPoint.c_str(), &before);
        daemon_ = fork();
        if (daemon_ == 0) {
            std::vector<char*> argv;
            for (auto& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        for (int tries = 0; tries < 500 && !mounted_; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            struct stat now = {};
            mounted_ = stat(mountPoint.c_str(), &now) == 0 && now.st_dev != before.st_dev;
        }
    }

    ~FuseMount()
    {
        std::system(("fusermount3 -u -z '" + mountPoint_ + "' 2>/dev/null").c_str());
        if (daemon_ > 0) {
            kill(daemon_, SIGTERM);
            waitpid(daemon_, nullptr, 0);
        }
    }

    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;
    bool mounted() const { return mounted_; }

private:
    std::string mountPoint_;
    pid_t daemon_ = -1;
    bool mounted_ = false;
};
