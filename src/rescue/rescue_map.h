// The map of a rescue: which sectors of an image were read from the disk,
// in GNU ddrescue's mapfile format, so that ddrescue's own tools read it and
// a later run, from any drive, reads only the sectors still missing. It is
// plain text: comment lines beginning with "#", the line of the current
// position and status, then one line a block of sectors of one status,
// "pos size status", in bytes, in hexadecimal with 0x, covering the image
// without gaps.
#pragma once

#include <string>
#include <vector>

enum class MapLoad { Missing, Loaded, Refused };

// Reads the map, whose lines may be of any length, into one status a
// 512-byte sector ('+' read, '-' tried and failed, '?' not tried; ddrescue's
// non-trimmed '*' and non-scraped '/' count as tried and failed, and a
// sector only partly read as not read).
// Missing when no file has the name; Refused, after a line that says why,
// when it is not a map of whole sectors.
MapLoad LoadRescueMap(const char* name, std::vector<char>& statuses);

// The text of the map of the statuses. finished: the run came to its end
// (rather than stopping with sectors not tried).
std::string RescueMapText(const std::vector<char>& statuses, bool finished);
