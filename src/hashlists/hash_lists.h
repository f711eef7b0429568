// The user's hash lists of disk images: preservation sets that name every
// known dump by its size, CRC32 and SHA-1 (or MD5), in the three forms they
// are published in: Logiqx XML "datafile" lists (TOSEC), MAME's software
// lists, and the same lists in ClrMamePro's text form.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct HashList {
    std::string name;     // "MSX2 - Games - [DSK]"
    std::string edition;  // "TOSEC 2025-01-15", or empty
};

// A dump that a list names.
struct HashEntry {
    std::string name;   // the file name the list gives it
    std::string owner;  // the game or software it belongs to, when not named after it
    long size;
    unsigned long crc;
    std::string sha1;  // the 20 bytes, or empty
    std::string md5;   // the 16 bytes, or empty
    bool badDump;
    size_t list;  // its list in HashLists::lists
};

// Only the entries whose size is that of a disk veldisk reads are kept.
struct HashLists {
    std::vector<HashList> lists;
    std::vector<HashEntry> entries;
};

// Reads the hash lists of a file, or of every file in a folder and its
// subfolders. Each of the three forms is recognised by its content; every
// other file, and a list that cannot be read, is passed over with a line
// that says why. Returns false, with a line, when no list could be read.
bool LoadHashLists(const char* path, HashLists& lists);
