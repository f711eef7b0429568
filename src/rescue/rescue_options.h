// How V rescues a worn disk.
#pragma once

#include <string>

// How many more times V reads a sector that failed, the map of what it read
// (null: none), whether it ends with the image's size and checksums, and
// what then names the image kept (null: nothing), printing its lines and
// returning what a log records of it.
struct Rescue {
    int retries = 0;
    const char* mapFile = nullptr;
    bool hashes = false;
    std::string (*identify)(const char* keptImage) = nullptr;
};
