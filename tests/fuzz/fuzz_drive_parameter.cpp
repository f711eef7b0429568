// Drive parameters of any text, and the names of the drives they give: the
// drive index of the rule, a path bound to the drive it names, and each
// letter backed by its VLDK_DRIVE_ variable (the input's second part, after
// a NUL byte) or by the PC's floppy drives. No drive is opened.
#include "option_model.h"

#include "../../src/platform/posix_drive_names.h"
#include "../../src/sector/disk_opening.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t separator = input.find('\0');
    const std::string parameter = input.substr(0, separator);
    const bool backed = separator != std::string::npos;
    const std::string backing = backed ? input.substr(separator + 1, input.find('\0', separator + 1) - separator - 1) : "";

    // A letter form is a letter, then maybe a colon, then maybe one "\" or
    // "/"; a path is any other word with a "/"; nothing else is a drive.
    const unsigned char first = parameter.empty() ? 0 : static_cast<unsigned char>(parameter[0]);
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    const bool letterForm = letter
        && (parameter.size() == 1
            || (parameter[1] == ':'
                && (parameter.size() == 2 || (parameter.size() == 3 && (parameter[2] == '\\' || parameter[2] == '/')))));
    const BYTE drive = DriveIndexFromParameter(ExactCString(parameter).get());
    if (letterForm)
        Require(drive == (first & ~0x20) - 'A', "a letter form gives its letter's place in the alphabet");
    else if (parameter.find('/') != std::string::npos)
        Require(drive == 26, "a path gives the drive after Z");
    else
        Require(drive == kNotADrive, "any other word names no drive");
    if (drive == kNotADrive)
        return 0;

    // The name the volume device gives the drive, and what stands behind it.
    const char slot = static_cast<char>('A' + drive);
    const std::string variable = std::string("VLDK_DRIVE_") + slot;
    if (drive < 26) {
        if (backed)
            setenv(variable.c_str(), backing.c_str(), 1);
        else
            unsetenv(variable.c_str());
    }
    const std::string path = DrivePathOf(ExactCString(std::string("\\\\.\\") + slot + ":").get());
    std::string expected = parameter;
    if (drive < 26)
        expected = backed ? backing : slot == 'A' ? "/dev/fd0" : slot == 'B' ? "/dev/fd1" : "";
    Require(path == expected, "the drive's path is the one its parameter or variable names");
    if (path.empty())
        Require(DescribeOpenFailure(0) == std::string(1, slot) + ": has no drive; " + variable + " names one",
                "a letter with no drive says which variable would name one");
    if (drive < 26)
        unsetenv(variable.c_str());

    // Any other device name stands for no drive.
    if (DrivePathOf(ExactCString("\\\\.\\" + parameter).get()).empty())
        Require(DescribeOpenFailure(0)[0] != '\0', "a name without a drive keeps a reason");
    return 0;
}
