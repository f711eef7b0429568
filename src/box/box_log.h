// The log of a run of disks, beside its images: appended to, one
// tab-separated line a disk, with a header line when the file is new, so
// that a box of hundreds of disks keeps the record of each.
#pragma once

#include "image_identity.h"

#include <string>

struct BoxLogEntry {
    std::string image;
    std::string diskType;
    long sectors;
    int unreadSectors;
    ImageIdentity identity;
    std::string drive;
    std::string listedAs;  // what the hash lists call it; empty without them
};

// Appends the line, stamped with the time (ISO 8601, UTC), a tab or line
// break inside a field written as a space; on failure says so and returns
// false.
bool AppendBoxLog(const std::string& logName, const BoxLogEntry& entry);
