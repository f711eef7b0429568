#include "box_names.h"

#include "../platform/windows_api.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Where the extension of the name's last part begins (its "."), or the end
// of the name when it has none.
size_t ExtensionStart(const std::string& name)
{
    const size_t folderEnd = name.find_last_of(kFolderSeparators);
    const size_t dot = name.rfind('.');
    const bool inLastPart = dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd + 1);
    return inLastPart ? dot : name.size();
}

// The first run of "#" in the name: where it begins and how long it is (0
// for none).
std::pair<size_t, size_t> NumberRun(const std::string& name)
{
    const size_t start = name.find('#');
    if (start == std::string::npos)
        return {name.size(), 0};
    return {start, name.find_first_not_of('#', start) - start};
}

}  // namespace

std::string NumberedName(const std::string& pattern, int number)
{
    std::string name = pattern;
    auto [start, width] = NumberRun(pattern);
    const size_t replaced = width;
    if (width == 0) {
        start = ExtensionStart(pattern) + 1;
        name.insert(start - 1, "-");
        width = 2;
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*d", static_cast<int>(width), number);
    return name.replace(start, replaced, digits);
}

int FirstFreeNumber(const std::string& imagePattern, const std::string& mapPattern)
{
    int number = 1;
    while (NameExists(NumberedName(imagePattern, number))
           || (!mapPattern.empty() && NameExists(NumberedName(mapPattern, number))))
        ++number;
    return number;
}

std::string LogNameOf(const std::string& pattern)
{
    std::string name = pattern;
    const auto [start, width] = NumberRun(name);
    size_t cut = start;
    if (width > 0) {
        while (cut > 0 && std::strchr("-_ ", name[cut - 1]) != nullptr)
            --cut;
        name.erase(cut, start + width - cut);
    }
    return name.substr(0, ExtensionStart(name)) + ".log";
}

bool NameExists(const std::string& name)
{
    return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}
