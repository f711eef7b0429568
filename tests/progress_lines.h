// The lines that the commands print as they work: the progress line of each,
// and the lines of failed sectors.
#pragma once

#include <cstdint>
#include <string>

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
