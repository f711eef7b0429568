#include "progress_line.h"

#include "../platform/windows_api.h"

#include <cstdarg>
#include <cstdio>

namespace {

bool g_onTerminal = false;
std::string g_disk;
int g_sectors = 0;
DWORD g_startTicks = 0;
int g_drawnLength = 0;  // of the line on the screen, 0 when none is

bool StderrIsTerminal()
{
    DWORD mode;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != FALSE;
}

// Minutes and seconds, as "0:16".
void FormatDuration(char* out, size_t size, DWORD milliseconds)
{
    const DWORD seconds = milliseconds / 1000;
    std::snprintf(out, size, "%lu:%02lu", static_cast<unsigned long>(seconds / 60),
                  static_cast<unsigned long>(seconds % 60));
}

// The line for the sector, followed by the note when there is one.
void DrawProgressLine(int sector, const char* note)
{
    if (!g_onTerminal)
        return;
    const DWORD elapsed = GetTickCount() - g_startTicks;
    char spent[16];
    FormatDuration(spent, sizeof spent, elapsed);
    char line[160];
    int length = std::snprintf(line, sizeof line, "%s: sector %d of %d  %d%%  %s", g_disk.c_str(),
                               sector < g_sectors ? sector : g_sectors - 1, g_sectors, sector * 100 / g_sectors, spent);
    // The estimate needs one sector done to go by, and nothing is left at the end.
    if (sector > 0 && sector < g_sectors) {
        char left[16];
        FormatDuration(left, sizeof left,
                       static_cast<DWORD>(static_cast<unsigned long long>(elapsed) * (g_sectors - sector) / sector));
        length += std::snprintf(line + length, sizeof line - length, ", %s left", left);
    }
    if (note != nullptr)
        length += std::snprintf(line + length, sizeof line - length, "  %s", note);
    // Spaces cover what is left of a longer line drawn before.
    std::fprintf(stderr, "\r%s%*s", line, g_drawnLength > length ? g_drawnLength - length : 0, "");
    if (length > g_drawnLength)
        g_drawnLength = length;
}

}  // namespace

void StartProgressLine(const std::string& disk, int sectors)
{
    g_onTerminal = StderrIsTerminal();
    // The line must fit the width of a terminal to be redrawn in place: a
    // long path keeps its end.
    constexpr size_t kLongestName = 32;
    g_disk = disk.size() <= kLongestName ? disk : "..." + disk.substr(disk.size() - (kLongestName - 3));
    g_sectors = sectors;
    g_startTicks = GetTickCount();
}

void ShowProgressLine(int sector) { DrawProgressLine(sector, nullptr); }

void ShowRetryOnProgressLine(int sector, int attempt, int attempts)
{
    char note[40];
    std::snprintf(note, sizeof note, "try %d of %d", attempt, attempts);
    DrawProgressLine(sector, note);
}

void EraseProgressLine()
{
    if (g_drawnLength == 0)
        return;
    std::fprintf(stderr, "\r%*s\r", g_drawnLength, "");
    g_drawnLength = 0;
}

void PrintMessage(const char* format, ...)
{
    EraseProgressLine();
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

void PrintFileFailure(const char* name)
{
    const std::string reason = DescribeFileFailure();
    PrintMessage("%s: %s\n", name, reason.c_str());
}
