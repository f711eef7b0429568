// V's reads of single sectors: those of a track side whose one call failed,
// and those that a map's later run still lacks. A sector that does not read
// is tried again as often as asked, the head moved away and back before each
// try, as floppy users do by hand.
#pragma once

#include "../sector/sector_device.h"

#include <vector>

// What became of each sector of the disk, in the letters of a rescue map.
constexpr char kSectorRead = '+';
constexpr char kSectorUnread = '-';  // tried and failed
constexpr char kSectorUntried = '?';

struct SectorReads {
    SectorReads(int sectors, int retries) : retries(retries), statuses(sectors, kSectorUntried) {}

    int retries;  // more tries of a sector that failed, after the first
    // A disk that never gave a sector was not there to go away.
    bool anyRead = false;
    bool wentAway = false;  // and the line that says so was printed
    std::vector<char> statuses;  // one a sector of the disk

    // The sectors of that status, ascending.
    std::vector<int> SectorsThat(char status) const;
};

// Reads the sectors (ascending) one at a time, each into the buffer at its
// offset from the sector base, printing "Can't read Real disk sector %d"
// for each that fails and "Real disk sector %d read on try %d." for each
// that a retry read; those that none read are zeros. Each sector tried gets
// its status.
void ReadSectorsAlone(BYTE drive, const std::vector<int>& sectors, int base, BYTE* buffer, SectorReads& reads);
