// The names in a folder, for the commands that read every file of one.
#pragma once

#include <string>
#include <vector>

// The names of the folder's entries, other than "." and "..", in the order
// the system gives them. Returns false when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);
