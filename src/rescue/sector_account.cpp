/*
 * Turns ascending sector numbers into places on the disk and prints the closing lines that count
 * them. PlacesOf groups consecutive sectors into runs and names each run's ends through PlaceOf,
 * which derives track, side and sector from the disk's size alone. Each printer prints nothing for
 * an empty list, otherwise one line with the count and those places.
 */
#include "sector_account.h"

#include "../image/progress_line.h"
#include "../sector/sector_device.h"

#include <cstdio>
#include <string>

namespace {

// "track 5 side 1 sector 2"
std::string PlaceOf(int sector, int diskSectors)
{
    // Sector 1440-disk example: 18 sectors a cylinder, which exceeds kTrackSectors, so two heads
    // of 9; sector 100 is track 100/18=5, side 100/9%2=1, sector 100%9+1=2.
    const int perCylinder = diskSectors / static_cast<int>(kTracks);
    const int heads = perCylinder > static_cast<int>(kTrackSectors) ? 2 : 1;
    const int perTrack = perCylinder / heads;
    char place[48];
    std::snprintf(place, sizeof place, "track %d side %d sector %d", sector / perCylinder, sector / perTrack % heads,
                  sector % perTrack + 1);
    return place;
}

}  // namespace

std::string PlacesOf(const std::vector<int>& sectors, int diskSectors)
{
    std::string places;
    for (size_t first = 0; first < sectors.size();) {
        size_t last = first;
        // A run grows while each next number is one more than the last; this only finds every run
        // when the list is ascending.
        while (last + 1 < sectors.size() && sectors[last + 1] == sectors[last] + 1)
            ++last;
        if (!places.empty())
            places += ", ";
        if (last == first)
            places += std::to_string(sectors[first]) + " (" + PlaceOf(sectors[first], diskSectors) + ")";
        else
            places += std::to_string(sectors[first]) + " to " + std::to_string(sectors[last]) + " ("
                + PlaceOf(sectors[first], diskSectors) + " to " + PlaceOf(sectors[last], diskSectors) + ")";
        first = last + 1;
    }
    return places;
}

void PrintUnreadSectors(const std::vector<int>& sectors, int diskSectors)
{
    if (sectors.empty())
        return;
    if (sectors.size() == 1)
        PrintMessage("1 sector could not be read; it is zeros in the image: %s.\n",
                     PlacesOf(sectors, diskSectors).c_str());
    else
        PrintMessage("%d sectors could not be read; they are zeros in the image: %s.\n",
                     static_cast<int>(sectors.size()), PlacesOf(sectors, diskSectors).c_str());
}

void PrintUnwrittenSectors(const std::vector<int>& sectors, int diskSectors)
{
    if (sectors.empty())
        return;
    PrintMessage("%d sector%s could not be written: %s.\n", static_cast<int>(sectors.size()),
                 sectors.size() == 1 ? "" : "s",
                 PlacesOf(sectors, diskSectors).c_str());
}

void PrintDifferingSectors(const std::vector<int>& sectors, int diskSectors, const char* source)
{
    if (sectors.empty())
        return;
    // The verb agrees with the count: "1 sector differs", "2 sectors differ".
    PrintMessage("%d sector%s from %s after writing: %s.\n", static_cast<int>(sectors.size()),
                 sectors.size() == 1 ? " differs" : "s differ", source, PlacesOf(sectors, diskSectors).c_str());
}
