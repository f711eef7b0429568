// Drive naming and open failures on Windows.
#include "windows_api.h"

BYTE BindDrivePath(const char*) { return 0; }

const char* DescribeOpenFailure(DWORD error)
{
    static char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                  text, sizeof text, nullptr);
    // The system's texts end with a line break of their own.
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' '))
        --length;
    if (length == 0)
        wsprintfA(text, "Windows error %lu", error);
    else
        text[length] = '\0';
    return text;
}
