// What the readers of the three forms share: a list and its entries as they
// are found, kept or passed over by their size.
#pragma once

#include "hash_lists.h"

// The fields of a list's rom, as the list writes them.
struct RomFields {
    std::string name;
    std::string size;
    std::string crc;
    std::string md5;
    std::string sha1;
    std::string status;  // "baddump", "nodump", "verified" or empty
};

// What became of a file given to a reader.
enum class ListRead { Read, NotAList, Unreadable };

// Adds a list with no entries yet, and returns its index.
size_t AddList(HashLists& lists);

// Names the list from the fields of its header: its name (or, without one,
// its description), and its edition from its category and version.
void NameList(HashList& list, const std::string& name, const std::string& description, const std::string& category,
              const std::string& version);

// Adds the rom to the list when it is a dump veldisk could make: of a
// disk's size, with a CRC32 and a SHA-1 or MD5 (a "nodump" has none). The
// owner is the game or software that holds it.
void AddRom(HashLists& lists, size_t list, const RomFields& rom, const std::string& owner);

// Forgets the lists and entries added since the counts given: those of a
// file that turned out not to be readable.
void ForgetListsSince(HashLists& lists, size_t listCount, size_t entryCount);
