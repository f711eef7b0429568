// The lines that the commands print as they work: the progress line of each,
// and the lines of failed sectors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr char kVProgress[] = "Copying Virturl disk file from real disk...\n";
constexpr char kRProgress[] = "Copying Real disk from virtual disk file...\n";
constexpr char kBProgress[] = "Copying real disk's Boot sector from virtual disk file's Boot sector...\n";
constexpr char kSProgress[] = "Save real disk's boot sector to virturl disk file.\n";
constexpr char kMProgress[] = "Making new virturl disk file from real disk.\n";
constexpr char kNProgress[] = "Making New virtual disk file from virturl disk file.\n";
constexpr char kVerifyProgress[] = "Verifying Real disk against virtual disk file...\n";
// What B and F print as they begin to read back what they wrote.
constexpr char kFVerifyProgress[] = "Verifying Real disk...\n";
constexpr char kBVerifyProgress[] = "Verifying Real disk...\n";

// What F prints before it formats the first track side.
inline std::string FormatLine(const std::string& mediaName)
{
    return "Formatting Real disk as " + mediaName + "...\n";
}

// What a box of disks asks between disks where the drive does not tell.
inline std::string EnterPrompt(int number)
{
    return "Disk " + std::to_string(number) + ": put it in and press Enter (Q and Enter ends).\n";
}

// The line after a failed file call: the file and why.
inline std::string FileLine(const std::string& name, const std::string& reason)
{
    return name + ": " + reason + "\n";
}

// One line of the message for each sector from first to last.
inline std::string SectorLines(const std::string& message, uint32_t first, uint32_t last)
{
    std::string lines;
    for (uint32_t sector = first; sector <= last; ++sector)
        lines += message + " " + std::to_string(sector) + "\n";
    return lines;
}

// The sectors from first to last.
inline std::vector<uint32_t> SectorRange(uint32_t first, uint32_t last)
{
    std::vector<uint32_t> sectors;
    for (uint32_t sector = first; sector <= last; ++sector)
        sectors.push_back(sector);
    return sectors;
}

// Where a sector of a 720 KB disk lies, as the closing account gives it.
inline std::string PlaceOf(uint32_t sector)
{
    return "track " + std::to_string(sector / 18) + " side " + std::to_string(sector / 9 % 2) + " sector "
        + std::to_string(sector % 9 + 1);
}

// The last line of a V that left sectors missing: the command that reads
// them, more being the options after the map's.
inline std::string LaterRunLine(const std::string& drive, const std::string& image, const std::string& map,
                                const std::string& more = "")
{
    return "A later run reads what is missing: veldisk V " + drive + " " + image + " /L" + map + more + "\n";
}

// Sectors of a 720 KB disk, ascending, as the closing accounts give them:
// each sector with its place, each run of sectors one after another by its
// ends.
inline std::string PlacesOf(const std::vector<uint32_t>& sectors)
{
    std::string places;
    for (size_t first = 0, last; first < sectors.size(); first = last + 1) {
        for (last = first; last + 1 < sectors.size() && sectors[last + 1] == sectors[last] + 1;)
            ++last;
        places += (places.empty() ? "" : ", ") + std::to_string(sectors[first]);
        if (last == first)
            places += " (" + PlaceOf(sectors[first]) + ")";
        else
            places += " to " + std::to_string(sectors[last]) + " (" + PlaceOf(sectors[first]) + " to "
                + PlaceOf(sectors[last]) + ")";
    }
    return places;
}

inline std::string SectorCount(size_t count) { return std::to_string(count) + (count == 1 ? " sector" : " sectors"); }

// The closing account of the sectors of a 720 KB disk that V could not read
// (verb "read") or R could not write ("written").
inline std::string AccountLine(const std::string& verb, const std::vector<uint32_t>& sectors)
{
    if (sectors.empty())
        return "";
    const std::string count = SectorCount(sectors.size());
    if (verb == "read")
        return count + " could not be read; " + (sectors.size() == 1 ? "it is" : "they are")
            + " zeros in the image: " + PlacesOf(sectors) + ".\n";
    return count + " could not be " + verb + ": " + PlacesOf(sectors) + ".\n";
}

// The account after a read-back with /V of the sectors that did not read
// back as the source ("the image", "the boot sector file") has them.
inline std::string DifferLine(const std::string& source, const std::vector<uint32_t>& sectors)
{
    if (sectors.empty())
        return "";
    return SectorCount(sectors.size()) + (sectors.size() == 1 ? " differs" : " differ") + " from " + source
        + " after writing: " + PlacesOf(sectors) + ".\n";
}
