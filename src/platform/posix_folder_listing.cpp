/*
 * Lists the names in one folder, skipping "." and "..", in the order readdir gives them.
 */
#include "folder_listing.h"

#include <cstring>

#include <dirent.h>

bool ListFolder(const std::string& folder, std::vector<std::string>& names)
{
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr)
        return false;
    // Names are added after any already in names; the result is false only when the folder cannot
    // be opened.
    while (const dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    }
    closedir(listing);
    return true;
}
