// Whether an image is a dump that the hash lists name, as list managers
// match: size, CRC32, and SHA-1 (MD5 where an entry has no SHA-1) must all
// agree.
#pragma once

#include "hash_lists.h"

// Prints a line for each entry the image matches,
//   It is "Xak (1989)(Microcabin)(Disk 1 of 3).dsk" in "MSX2 - Games - [DSK]" (TOSEC 2025-01-15).
// with ", which the list marks as a bad dump" where it does; or, when it
// matches none,
//   It is in none of 3 hash lists (4,851 disks): a new dump, or a disk that was written to.
// Returns whether the image could be checked. With listedAs, also gives
// what a log records of it: the names of the entries it matches, "; "
// between them and each once, with " of " its owner and " (bad dump)" where
// the list says so; "in no list"; or kNotChecked.
constexpr char kNotChecked[] = "not checked";
bool PrintImageIdentity(const HashLists& lists, const unsigned char* image, size_t size,
                        std::string* listedAs = nullptr);
