// What names a drive on Linux: a letter, backed by the path that VLDK_DRIVE_X
// names or by the PC's own floppy drives, or the path that a drive parameter
// gives itself.
#include "posix_drive_names.h"

#include "posix_errors.h"
#include "windows_api.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// A path given as the drive parameter takes the drive index after Z, whose
// volume name is "\\.\[:".
constexpr BYTE kPathDrive = 26;
std::string g_drivePath;

}  // namespace

bool IsDrivePath(const char* parameter) { return std::strchr(parameter, '/') != nullptr; }

BYTE BindDrivePath(const char* path)
{
    g_drivePath = path;
    return kPathDrive;
}

std::string DrivePathOf(LPCSTR volumeName)
{
    KeepOpenFailure("");
    const char slot = volumeName[4];
    if (slot != '\0' && std::strcmp(volumeName + 5, ":") == 0) {
        if (slot == 'A' + kPathDrive && !g_drivePath.empty())
            return g_drivePath;
        if (std::isalpha(static_cast<unsigned char>(slot))) {
            const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(slot)));
            const std::string variable = std::string("VLDK_DRIVE_") + letter;
            if (const char* path = std::getenv(variable.c_str())) {
                if (*path != '\0')
                    return path;
            } else if (letter == 'A') {
                return "/dev/fd0";
            } else if (letter == 'B') {
                return "/dev/fd1";
            }
            KeepOpenFailure(std::string(1, letter) + ": has no drive; " + variable + " names one");
            return "";
        }
    }
    KeepOpenFailure(std::string(volumeName) + ": no such drive");
    return "";
}

std::string DriveNameForUser(BYTE drive)
{
    if (drive == kPathDrive)
        return g_drivePath;
    const char volumeName[] = {'\\', '\\', '.', '\\', static_cast<char>('A' + drive), ':', '\0'};
    const std::string path = DrivePathOf(volumeName);
    return path.empty() ? std::string(volumeName + 4) : path;
}
