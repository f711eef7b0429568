#include "dispatch.h"

#include "banner.h"
#include "leading_count.h"
#include "settings.h"
#include "../commands/commands.h"
#include "../image/media_type.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// V and M take the type of the disk in the drive, unless the command line
// names one; a "/M" in VLDK, set for new images, does not change V. Hash
// lists that cannot be read stop V before the disk is touched, rather than
// after a whole read that then names nothing.
bool CopyDiskToImageWithSetting(const char* drive, const char* file)
{
    Rescue rescue{g_retries, g_mapFile[0] != '\0' ? g_mapFile : nullptr, g_printHashes};
    if (g_hashListPath[0] != '\0' && !UseHashLists(g_hashListPath, rescue))
        return false;
    if (g_diskBox)
        return CopyDisksToImages(drive, file, g_commandLineMediaType, rescue);
    if (rescue.hashes)
        return CopyDiskToImageLogged(drive, file, g_commandLineMediaType, rescue);
    return CopyDiskToImage(drive, file, g_commandLineMediaType, rescue);
}

bool CompareDiskWithImageWithSetting(const char* drive, const char* file)
{
    return CompareDiskWithImage(drive, file, g_retries);
}

bool MakeImageFromDiskWithSetting(const char* drive, const char* newFile)
{
    return MakeImageFromDisk(drive, newFile, g_mediaType, g_commandLineMediaType < 0);
}

bool MakeImageFromFileWithSetting(const char* source, const char* newFile)
{
    return MakeImageFromFile(source, newFile, g_mediaType);
}

bool CopyImageToDiskWithSetting(const char* file, const char* drive)
{
    if (g_diskBox)
        return CopyImageToDisks(file, drive, g_verifyWrites);
    return CopyImageToDisk(file, drive, g_verifyWrites);
}

bool WriteBootSectorToDiskWithSetting(const char* file, const char* drive)
{
    return WriteBootSectorToDisk(file, drive, g_verifyWrites);
}

bool WriteBaseBootSectorToDisk(const char* drive)
{
    return WriteBootSectorToDisk(g_baseBootSectorFile, drive, g_verifyWrites);
}

bool MakeImageFromBaseBootSector(const char* newFile)
{
    return MakeImageFromFile(g_baseBootSectorFile, newFile, g_mediaType);
}

bool FormatDiskWithSettings(const char* drive)
{
    if (g_diskBox)
        return FormatDisks(drive, g_baseBootSectorFile, g_mediaType, g_verifyWrites);
    return FormatDisk(drive, g_baseBootSectorFile, g_mediaType, g_verifyWrites);
}

struct Command {
    char letter;
    bool (*withTwoParameters)(const char* p1, const char* p2);  // leading count 4 or more; null: usage
    bool (*withOneParameter)(const char* p1);                   // leading count 3; null: usage
    bool printsMediaType;
    // The one-parameter form makes the empty file system of the media type
    // with the base boot sector file.
    bool makesFileSystemOfMediaType;
};

const Command kCommands[] = {
    {'V', CopyDiskToImageWithSetting, nullptr, false, false},
    {'R', CopyImageToDiskWithSetting, nullptr, false, false},
    {'B', WriteBootSectorToDiskWithSetting, WriteBaseBootSectorToDisk, false, false},
    {'M', MakeImageFromDiskWithSetting, nullptr, true, false},
    {'N', MakeImageFromFileWithSetting, MakeImageFromBaseBootSector, true, true},
    {'S', SaveBootSectorToFile, nullptr, false, false},
    // A second word after the drive could be meant as the boot sector
    // file: F takes exactly one, and that comes from /B.
    {'F', nullptr, FormatDiskWithSettings, false, true},
    {'C', CompareDiskWithImageWithSetting, nullptr, false, false},
};

const Command* CommandOf(const char* commandWord)
{
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(commandWord[0])));
    for (const Command& command : kCommands) {
        if (command.letter == letter)
            return &command;
    }
    return nullptr;
}

void PrintMediaTypeLine(const Command& command)
{
    if (command.printsMediaType)
        std::fprintf(stderr, "New virtual disk MEDIA type is %d\n\n", g_mediaType);
}

}  // namespace

// F and N with one parameter write the file system of the media type: without
// a base boot sector file named, its boot sector is the one installed for
// that type, which describes it.
void ChooseBaseBootSectorFile(const char* commandWord, int leadingCount)
{
    const Command* command = CommandOf(commandWord);
    if (command != nullptr && command->makesFileSystemOfMediaType && leadingCount == 3 && !g_baseBootSectorNamed)
        std::strcpy(g_baseBootSectorFile, MediaTypeOf(g_mediaType).bootSectorFile);
}

bool RunCommand(const char* const argv[], int leadingCount)
{
    // I takes every parameter before the options: the image files.
    if (std::toupper(static_cast<unsigned char>(argv[1][0])) == 'I' && leadingCount >= 3)
        return IdentifyImages(argv + 2, leadingCount - 2, g_hashListPath);
    if (const Command* command = CommandOf(argv[1])) {
        if (leadingCount >= 4 && command->withTwoParameters != nullptr) {
            PrintMediaTypeLine(*command);
            return command->withTwoParameters(argv[2], argv[3]);
        }
        if (leadingCount == 3 && command->withOneParameter != nullptr) {
            PrintMediaTypeLine(*command);
            return command->withOneParameter(argv[2]);
        }
    }
    ExplainPathTakenForOption(argv[leadingCount]);
    PrintUsageAndExit();
}
