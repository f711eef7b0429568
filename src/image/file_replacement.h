// How a finished new file takes the place of the file it replaces: it is on
// the disk before its name moves, and the replaced file's owner, group,
// permissions and links stay.
#pragma once

#include <cstdio>
#include <string>

// Writes out to the disk what the stream holds of its file, then closes it.
// Returns whether both succeeded; on failure the last error (and errno)
// tell why the first step failed.
bool CloseOnDisk(std::FILE* stream);

// Copies the finished image that the temporary file holds into the existing
// file in place, which keeps its owner, group, permissions and every link,
// and writes it out to the disk; then the temporary file goes. Room for the
// new image is reserved before the first byte changes: when that fails the
// file is as it was. On failure prints "Can't write the new Virtual disk
// file into NAME." and why, and the last line names the temporary file,
// which stays (temporary is then emptied).
bool CopyIntoFile(std::string& temporary, const std::string& replaced, const char* shown);

// Puts the temporary file, closed and on the disk, in place of replaced, the
// new name on the disk too before it returns. Where the replaced file's
// owner or group cannot be given to it, or its folder may not be written,
// the temporary file is copied into the replaced file in place instead.
// Prints the lines of a failure; where the old file is gone or could not be
// rewritten but the new image is whole in the temporary file, that file
// stays and the last line names it. temporary is emptied once no file of
// that name is left to remove.
bool PutInPlace(std::string& temporary, const std::string& replaced, const char* shown);
