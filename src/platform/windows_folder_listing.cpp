/*
 * Lists a folder's names through the system's find functions, skipping "." and "..". The names are
 * added after any that names already holds.
 */
#include "folder_listing.h"

#include "windows_api.h"

#include <cstring>

bool ListFolder(const std::string& folder, std::vector<std::string>& names)
{
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    // A search that finds no file counts as an empty listing; any other failure gives false.
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        if (std::strcmp(found.cFileName, ".") != 0 && std::strcmp(found.cFileName, "..") != 0)
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}
