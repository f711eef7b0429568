// What shell commands print, for comparing the program's figures with
// those of other tools (crc32, sha1sum).
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

// What a command prints on its standard output, or "" when it cannot run.
inline std::string OutputOf(const std::string& command)
{
    std::string output;
    if (std::FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char chunk[256];
        for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            output.append(chunk, got);
        pclose(pipe);
    }
    return output;
}

inline std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}
