// Command lines of any words (the input split at NUL bytes): where the
// options begin, and the settings they give, are those of the rules. Absolute
// paths reach into a tree of folders made for the fuzzer, so that words whose
// folder exists are parameters.
#include "option_model.h"

#include "../../src/driver/leading_count.h"
#include "../../src/driver/options.h"

#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::filesystem::create_directories(std::filesystem::temp_directory_path() / "veldisk-fuzz" / "msx" / "games");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ModelSettings start = StartSettings(data, size);
    std::vector<std::string> words{"veldisk"};
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0;;) {
        const size_t end = input.find('\0', at);
        words.push_back(input.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    std::vector<std::unique_ptr<char[]>> copies;
    std::vector<const char*> argv;
    for (const std::string& word : words) {
        copies.push_back(ExactCString(word));
        argv.push_back(copies.back().get());
    }
    const int argc = static_cast<int>(argv.size());

    const int leadingCount = FindLeadingCount(argc, argv.data());
    Require(leadingCount >= 1 && leadingCount <= argc, "the leading count lies between 1 and argc");
    Require(static_cast<size_t>(leadingCount) == ModelLeadingCount(words), "the options begin where the rules say");

    SetProgramSettings(start);
    const bool namesFit = leadingCount == argc || ParseCommandLineOptions(argc, argv.data(), leadingCount);
    const ModelSettings parsed = ProgramSettings(namesFit);
    Require(parsed == ModelCommandLine(words, leadingCount, start), "the words give the settings of the rules");
    Require(parsed.verify || !start.verify, "verification only turns on");
    return 0;
}
