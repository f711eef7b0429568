// A small reader of GNU ddrescue's mapfiles, to check the maps V writes.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

// A block of a ddrescue mapfile: position, size, status.
using MapBlock = std::tuple<unsigned long long, unsigned long long, char>;

// The blocks of a mapfile as ddrescue reads one: comment lines begin with
// "#"; the first other line is the current position and status; each line
// after it a block, "0x... 0x... c". Fails the test on any other line, on
// gaps and on overlaps.
inline std::vector<MapBlock> ReadMapBlocks(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::vector<MapBlock> blocks;
    bool statusLine = true;
    unsigned long long next = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string pos, size, status, extra;
        if (statusLine) {
            fields >> pos >> status;
            EXPECT_EQ(pos.rfind("0x", 0), 0u) << line;
            EXPECT_NE(std::string("?*/-FG+").find(status), std::string::npos) << line;
            statusLine = false;
            continue;
        }
        fields >> pos >> size >> status;
        EXPECT_FALSE(fields >> extra) << line;
        EXPECT_TRUE(pos.rfind("0x", 0) == 0 && size.rfind("0x", 0) == 0 && status.size() == 1) << line;
        blocks.emplace_back(std::stoull(pos, nullptr, 16), std::stoull(size, nullptr, 16), status[0]);
        EXPECT_EQ(std::get<0>(blocks.back()), next) << line;
        next = std::get<0>(blocks.back()) + std::get<1>(blocks.back());
    }
    EXPECT_FALSE(statusLine) << "no current position line";
    return blocks;
}

