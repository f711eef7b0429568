// The closing line of V and R that counts the sectors they could not move
// and tells where each lies on the disk, so that the zeros of a sector that
// could not be read can be told from real zeros afterwards.
#pragma once

#include <string>
#include <vector>

// "100 (track 5 side 1 sector 2), 640 to 1439 (track 35 side 1 sector 5 to
// track 79 side 1 sector 9)": where each sector lies; a run of sectors one
// after another is given by its ends.
std::string PlacesOf(const std::vector<int>& sectors, int diskSectors);

// The sectors are ascending. Each is placed on a disk of diskSectors sectors
// on 80 tracks, as "100 (track 5 side 1 sector 2)" (one side up to 9
// sectors a track, two sides beyond); a run of sectors one after another as
// "640 to 1439 (track 35 side 1 sector 5 to track 79 side 1 sector 9)".
// Nothing is printed for no sectors.
void PrintUnreadSectors(const std::vector<int>& sectors, int diskSectors);
void PrintUnwrittenSectors(const std::vector<int>& sectors, int diskSectors);
// "432 sectors differ from the image after writing: 1008 to 1439 (...).",
// after the lines of a read-back that found them; source names the file
// written ("the image").
void PrintDifferingSectors(const std::vector<int>& sectors, int diskSectors, const char* source);
