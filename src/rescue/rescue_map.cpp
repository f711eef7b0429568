#include "rescue_map.h"

#include "version.h"
#include "../platform/windows_api.h"
#include "../sector/sector_device.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Far more than any floppy disk: a map of more is not one of ours.
constexpr unsigned long long kLargestMap = 16ull << 20;

bool IsBlockStatus(char status) { return status != '\0' && std::strchr("?*/-+", status) != nullptr; }

// What a sector is for a block of the status: trimmed and scraped areas
// were tried and failed, as bad sectors were.
char SectorStatusOf(char blockStatus)
{
    return blockStatus == '+' ? '+' : blockStatus == '?' ? '?' : '-';
}

// Reads "0x... 0x... c" into the numbers and the status; false for any
// other line.
bool ParseBlock(const char* line, unsigned long long& pos, unsigned long long& size, char& status)
{
    char* end;
    pos = std::strtoull(line, &end, 0);
    if (end == line)
        return false;
    const char* rest = end;
    size = std::strtoull(rest, &end, 0);
    if (end == rest)
        return false;
    char statusText[2];
    char extra;
    if (std::sscanf(end, " %1s %c", statusText, &extra) != 1)
        return false;
    status = statusText[0];
    return IsBlockStatus(status);
}

// The next line of the file, of any length, without its end; false at the
// end of the file.
bool ReadLine(std::FILE* file, std::string& line)
{
    line.clear();
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\n')
        line += static_cast<char>(c);
    return c != EOF || !line.empty();
}

// The sectors of the blocks, each with the worst status within it: a sector
// that a block of any other status than finished touches (one that ends
// inside it, say) is still to be read. False when the blocks leave a gap,
// overlap, or end inside a sector.
bool StatusesOfBlocks(std::FILE* file, std::vector<char>& statuses)
{
    std::string line;
    bool positionLine = true;
    unsigned long long next = 0;
    while (ReadLine(file, line)) {
        const char* text = line.c_str() + std::strspn(line.c_str(), " \t");
        if (*text == '#' || *text == '\r' || *text == '\0')
            continue;
        if (positionLine) {
            positionLine = false;
            continue;
        }
        unsigned long long pos, size;
        char status;
        if (!ParseBlock(text, pos, size, status) || pos != next || size == 0 || size > kLargestMap - pos)
            return false;
        next = pos + size;
        const size_t firstSector = static_cast<size_t>(pos / kSectorSize);
        const size_t endSector = static_cast<size_t>((next + kSectorSize - 1) / kSectorSize);
        if (statuses.size() < endSector)
            statuses.resize(endSector, '+');
        for (size_t sector = firstSector; sector < endSector; ++sector) {
            if (statuses[sector] == '+')
                statuses[sector] = SectorStatusOf(status);
        }
    }
    return !positionLine && next > 0 && next % kSectorSize == 0 && !std::ferror(file);
}

}  // namespace

MapLoad LoadRescueMap(const char* name, std::vector<char>& statuses)
{
    if (GetFileAttributesA(name) == INVALID_FILE_ATTRIBUTES)
        return MapLoad::Missing;
    std::FILE* file = OpenNamedFile(name, "r");
    if (file == nullptr) {
        std::fprintf(stderr, "Can't open map file %s.\n", name);
        return MapLoad::Refused;
    }
    statuses.clear();
    const bool read = StatusesOfBlocks(file, statuses);
    std::fclose(file);
    if (!read) {
        std::fprintf(stderr, "%s is not a map of the sectors of an image.\n", name);
        return MapLoad::Refused;
    }
    return MapLoad::Loaded;
}

std::string RescueMapText(const std::vector<char>& statuses, bool finished)
{
    std::string text = "# Mapfile. Created by veldisk " VELDISK_VERSION "\n";
    text += "# current_pos  current_status  current_pass\n";
    text += finished ? "0x00000000     +               1\n" : "0x00000000     ?               1\n";
    text += "#      pos        size  status\n";
    for (size_t first = 0; first < statuses.size();) {
        size_t end = first + 1;
        while (end < statuses.size() && statuses[end] == statuses[first])
            ++end;
        char line[64];
        std::snprintf(line, sizeof line, "0x%08lX  0x%08lX  %c\n", static_cast<unsigned long>(first * kSectorSize),
                      static_cast<unsigned long>((end - first) * kSectorSize), statuses[first]);
        text += line;
        first = end;
    }
    return text;
}
