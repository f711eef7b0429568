// The fixed texts that the program writes before its work: the banner, the
// usage text and the lines that name the settings.
#pragma once

#include <string>

extern const char kBanner[];
// The usage text; where drives are named by path (Linux) it says how.
std::string UsageText(bool namesDrivesByPath);
// The line that refuses a drive parameter that names no drive.
std::string NotADriveLine(const std::string& word, bool namesDrivesByPath);
std::string DefaultFileLine(const std::string& name);
std::string MediaTypeLine(int mediaType);
