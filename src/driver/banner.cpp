/*
 * Prints the program's own texts: the banner cut from the version string, the usage text on a
 * chosen stream, and the answers to the questions main recognises. IsQuestion decides whether a
 * first word is one; AnswerQuestion then prints on stdout and turns the success of that output
 * into the exit status.
 */
#include "banner.h"

#include "version.h"
#include "../platform/windows_api.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Adjacent literals join VELDISK_VERSION in at compile time, so the marker and the banner are one
// array.
const char g_versionString[] =
    "@(#)Virturl disk file maker for MSX Emulator Veldisk32 Version " VELDISK_VERSION "\n"
    "Made by the Veldisk32 developers for everyone who keeps MSX disks alive.\n";

void PrintBanner()
{
    // The offset of 4 skips the four characters of "@(#)", so the banner starts at the program's
    // name.
    std::fprintf(stderr, "%s", g_versionString + 4);
}

void PrintUsage(std::FILE* stream)
{
    // The one %s takes kUsageDriveLine, which comes between the command lines and the options.
    std::fprintf(stream,
                 "Usage:VELDISK Command P1 P2 options\n"
                 "Command:\n"
                 "V copy real disk to Virtual disk file. P1:Drive P2:File name\n"
                 "R copy virtual disk file to Real disk. P1:File name P2:Drive\n"
                 "B copy virtual disk file's Boot sector to real disk. P1:File name P2:Drive\n"
                 "M Make new virtual disk file from real disk P1:Drive P2:File name\n"
                 "N make New virtual disk file from virtual disk file P1:Source file name P2:New file name\n"
                 "S Save real disk's boot sector to file. P1:Drive P2:File name\n"
                 "F Format real disk for MSX, with an empty file system. P1:Drive (/M, /B and /V apply.)\n"
                 "C Compare real disk with virtual disk file; writes nothing. P1:Drive P2:File name\n"
                 "I Identify virtual disk files from hash lists (/I). P1 P2 ...:File names\n"
                 "%s"
                 "Option:\n"
                 "/M?? :new virtual disk Media type. 29:2DD,9sec. 28:2DD,8sec. 19:1DD,9sec 18:1DD,8sec "
                 "(M, N, F and V command use it; without it M and V take the disk's own type.).\n"
                 "/B* Base boot sector file (B, N and F use it; N and F take the one installed for /M without it.)\n"
                 "/V Verify what R, B and F write by reading it back.\n"
                 "/R? Retry each sector that V could not read up to ? more times, 1 to 99.\n"
                 "/L* Map file of what V read (V command uses it): a later V fills in what is missing.\n"
                 "/H V ends with the image's size, CRC32 and SHA-1.\n"
                 "/I* Hash lists, a file or folder of .dat and .xml files: V and I name the image from them.\n"
                 "/D V, R and F one disk after another, with a wait between disks; V names each image\n"
                 "   from P2, box-##.dsk: box-01.dsk, box-02.dsk..., and logs each in box.log.\n"
                 "\n",
                 kUsageDriveLine);
}

void PrintUsageAndExit()
{
    PrintUsage(stderr);
    std::exit(kExitUsage);
}

bool IsQuestion(const char* word)
{
    // Each word must match exactly, case included: "-H" or "/h" is no question.
    for (const char* question : {"--help", "-h", "/?", "--version"}) {
        if (std::strcmp(word, question) == 0)
            return true;
    }
    return false;
}

int AnswerQuestion(const char* word)
{
    // Every question other than --version, that is --help, -h or /?, gets the whole usage text.
    if (std::strcmp(word, "--version") == 0)
        std::printf("veldisk %s\n", VELDISK_VERSION);
    else
        PrintUsage(stdout);
    // An answer that did not reach its reader (a full disk) is no answer.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kExitSuccess : kExitFailure;
}
