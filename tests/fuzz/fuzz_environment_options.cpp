// VLDK as any text: the settings it gives are those of the rules, whole, and
// a single token means the same as the same word on the command line.
#include "option_model.h"

#include "../../src/driver/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ModelSettings start = StartSettings(data, size);
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));

    SetProgramSettings(start);
    const bool namesFit = ParseEnvironmentOptions(ExactCString(text).get());
    const ModelSettings parsed = ProgramSettings(namesFit);
    Require(parsed == ModelEnvironment(text, start), "VLDK gives the settings of the rules");
    Require(parsed.verify || !start.verify, "verification only turns on");

    if (!text.empty() && text.find_first_of(" \t") == std::string::npos) {
        SetProgramSettings(start);
        const auto word = ExactCString(text);
        const char* argv[] = {"veldisk", word.get()};
        const bool wordFits = ParseCommandLineOptions(2, argv, 1);
        Require(ProgramSettings(wordFits) == parsed, "one token means the same in VLDK and on the command line");
    }
    return 0;
}
