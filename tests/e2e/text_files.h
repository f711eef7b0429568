// Text files that the program writes (a box's log), read as lines and
// tab-separated fields.
#pragma once

#include "../test_files.h"

#include <string>
#include <vector>

// Every part between separators, empty ones too.
inline std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

// The lines of a text file that ends with a line break.
inline std::vector<std::string> LinesOf(const std::string& path)
{
    const Bytes bytes = ReadFileBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    return text.empty() ? std::vector<std::string>() : Split(text.substr(0, text.size() - 1), '\n');
}
