// A worn disk for tests: an image served by worn-disk-fs, whose chosen
// sectors fail to read.
#pragma once

#include "fuse_mount.h"

#include <string>
#include <vector>

// The worn disk: an image served by worn-disk-fs, mounted in the test's
// folder for the life of the test.
class WornDisk {
public:
    WornDisk(const std::string& image, const std::string& mountPoint, const std::vector<std::string>& faults)
        : mountPoint_(mountPoint), mount_(mountPoint, WordsFor(image, mountPoint, faults))
    {
    }

    std::string Path() const { return mountPoint_ + "/disk"; }

private:
    static std::vector<std::string> WordsFor(const std::string& image, const std::string& mountPoint,
                                             const std::vector<std::string>& faults)
    {
        std::vector<std::string> words = {VELDISK_WORN_DISK_FS, image, mountPoint};
        words.insert(words.end(), faults.begin(), faults.end());
        return words;
    }

    std::string mountPoint_;
    FuseMount mount_;
};
