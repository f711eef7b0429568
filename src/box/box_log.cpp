/*
 * Appends one disk's line to the box log. It opens the file for appending and writes the column
 * header first when the file is empty. It then writes the time-stamped line, with tabs and line
 * breaks in names turned to spaces. A failure to open, write or close is reported.
 */
#include "box_log.h"

#include "../image/image_files.h"
#include "../image/progress_line.h"

#include <cstdio>
#include <ctime>

namespace {

std::string TimeNow()
{
    const std::time_t now = std::time(nullptr);
    char text[32] = "";
    if (const std::tm* utc = std::gmtime(&now))
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc);
    return text;
}

// A field of the line: a tab or a line break in a name would split it.
std::string Field(std::string text)
{
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

}  // namespace

bool AppendBoxLog(const std::string& logName, const BoxLogEntry& entry)
{
    std::FILE* log = OpenNamedFile(logName.c_str(), "ab");
    // In append mode the position may read 0 until the first write, so seeking to the end makes
    // ftell give the file's real size.
    bool written = log != nullptr && std::fseek(log, 0, SEEK_END) == 0;
    if (written && std::ftell(log) == 0)
        written = std::fprintf(log, "time\timage\tdisk type\tsectors\tnot read\tCRC32\tSHA-1\tdrive\tlisted as\n")
            > 0;
    if (written)
        written = std::fprintf(log, "%s\t%s\t%s\t%ld\t%d\t%s\t%s\t%s\t%s\n", TimeNow().c_str(),
                               Field(entry.image).c_str(), entry.diskType.c_str(), entry.sectors,
                               entry.unreadSectors, entry.identity.crc32.c_str(), entry.identity.sha1.c_str(),
                               Field(entry.drive).c_str(), Field(entry.listedAs).c_str())
            > 0;
    // A close failure also counts, since buffered lines may reach the file only when it closes.
    if (log != nullptr)
        written = std::fclose(log) == 0 && written;
    if (!written) {
        PrintMessage("Can't write log file %s.\n", logName.c_str());
        PrintFileFailure(logName.c_str());
    }
    return written;
}
