#include "base_boot_sector.h"

#include "install_paths.h"
#include "settings.h"
#include "../platform/windows_api.h"

#include <cstring>
#include <string>

namespace {

bool IsFile(const std::string& name)
{
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The folder of the running program, with its separator.
std::string ProgramFolder()
{
    char program[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    if (length == 0 || length >= sizeof program)
        return "";
    const std::string path(program, length);
    const size_t end = path.find_last_of(kFolderSeparators);
    return end == std::string::npos ? "" : path.substr(0, end + 1);
}

// The folder, then the relative path, each "../" of it taking the last
// folder off, so that the name reads as a user would write it.
std::string JoinFolders(std::string folder, const char* relative)
{
    while (std::strncmp(relative, "../", 3) == 0) {
        const size_t end = folder.find_last_of(kFolderSeparators, folder.size() - 2);
        if (folder.size() < 2 || end == std::string::npos)
            break;
        folder.erase(end + 1);
        relative += 3;
    }
    return folder + relative;
}

}  // namespace

void FindBaseBootSectorFile()
{
    const char* name = g_baseBootSectorFile;
    if (*name == '\0' || name[std::strcspn(name, kFolderSeparators)] != '\0' || IsFile(name))
        return;
    const std::string folder = ProgramFolder();
    if (folder.empty())
        return;
    const std::string installed = JoinFolders(folder, VELDISK_DATA_FROM_PROGRAM) + name;
    if (IsFile(installed) && installed.size() < kBaseBootSectorFileCapacity)
        std::strcpy(g_baseBootSectorFile, installed.c_str());
}
