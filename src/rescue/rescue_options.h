// How V rescues a worn disk.
#pragma once

// How many more times V reads a sector that failed, the map of what it read
// (null: none), and whether it ends with the image's size and checksums.
struct Rescue {
    int retries = 0;
    const char* mapFile = nullptr;
    bool hashes = false;
};
