// Standard input on Windows.
#include "windows_api.h"

#include <cstdio>
#include <cstring>

// Ctrl-C ends a console read with nothing read, which fgets reports as the
// end of input.
bool ReadInputLine(std::string& line)
{
    line.clear();
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, stdin) != nullptr) {
        const size_t length = std::strlen(chunk);
        if (length > 0 && chunk[length - 1] == '\n') {
            line.append(chunk, length - 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        line.append(chunk, length);
    }
    return !line.empty();
}
