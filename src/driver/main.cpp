// veldisk: moves 720 KB MSX floppy disks between a real drive and virtual
// disk files, and makes new empty virtual disk files.
#include "banner.h"
#include "base_boot_sector.h"
#include "dash_words.h"
#include "device_choice.h"
#include "dispatch.h"
#include "leading_count.h"
#include "options.h"
#include "settings.h"
#include "../image/interruption.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    // A question is answered alone, on stdout, so that it can be piped.
    if (argc >= 2 && IsQuestion(argv[1]))
        return AnswerQuestion(argv[1]);
    // Before the first line: a reader of stderr that goes away stops nothing.
    WatchForInterruptions();
    PrintBanner();
    if (argc < 2)
        PrintUsageAndExit();
    const int leadingCount = FindLeadingCount(argc, argv);
    if (!RefuseDashWords(argc, argv, leadingCount))
        return kExitUsage;
    g_sectorDevice = CreateSectorDevice();
    if (g_sectorDevice == nullptr) {
        std::fprintf(stderr, "No enough memory.\n");
        return kExitFailure;
    }
    SetDefaultSettings();
    // VLDK first, so that the command line has the last word.
    bool namesFit = true;
    if (const char* text = std::getenv("VLDK"))
        namesFit = ParseEnvironmentOptions(text);
    if (leadingCount < argc)
        namesFit = ParseCommandLineOptions(argc, argv, leadingCount) && namesFit;
    // A name cut short could name another file, so a long one stops the run.
    if (!namesFit) {
        std::fprintf(stderr, "Base boot sector file name is too long.\n");
        delete g_sectorDevice;
        return kExitFailure;
    }
    if (g_refusedOption != nullptr) {
        std::fprintf(stderr, "%s\n", g_refusedOption);
        delete g_sectorDevice;
        return kExitFailure;
    }
    ChooseBaseBootSectorFile(argv[1], leadingCount);
    FindBaseBootSectorFile();
    std::fprintf(stderr, "Default Base boot sector file is %s\n", g_baseBootSectorFile);
    const bool succeeded = RunCommand(argv, leadingCount);
    delete g_sectorDevice;
    if (succeeded)
        return kExitSuccess;
    return Interrupted() ? kExitInterrupted : kExitFailure;
}
