// A second, plain reading of the option rules and of where the options
// begin, that the fuzz targets hold the program's parsers to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ModelSettings {
    int mediaType = 0;
    std::string name;
    bool verify = false;
    bool namesFit = true;  // no "/B" value was refused
    int retries = 0;
    std::string mapFile;
    bool hashes = false;
    bool refused = false;  // a "/R", "/L" or "/I" value was refused
};

bool operator==(const ModelSettings& one, const ModelSettings& other);

// The options of the command-line words from position first on.
ModelSettings ModelCommandLine(const std::vector<std::string>& words, size_t first, ModelSettings settings);

// The options of VLDK's text: tokens separated by spaces and tabs.
ModelSettings ModelEnvironment(const std::string& text, ModelSettings settings);

// The position of the first option word, or the number of words.
size_t ModelLeadingCount(const std::vector<std::string>& words);

// Settings to start from, chosen by the first byte of the input, which it
// takes: whether verification is on, the media type, a name of its own.
ModelSettings StartSettings(const uint8_t*& data, size_t& size);

// The program's settings as they stand now, checked to be whole, and set to
// a model's.
ModelSettings ProgramSettings(bool namesFit);
void SetProgramSettings(const ModelSettings& settings);

// A C string in a heap block of exactly its size, so that the address
// sanitizer sees any read past its end (a std::string may hold spare room).
std::unique_ptr<char[]> ExactCString(const std::string& text);

// Stops the fuzzer with a finding when a rule does not hold.
void Require(bool holds, const char* rule);
