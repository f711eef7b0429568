// What an existing file holds, before a new file takes its place: a disk
// image with files is a disk's worth of work that no new file may replace.
#pragma once

#include <cstdio>

// The files (and folders) in the root directory of the FAT file system of a
// disk image of one of the five types; -1 when the file holds no such
// image.
int FilesInImage(std::FILE* file);

// S, M and N make new files: one over an existing file that holds a disk
// image with files, or S's boot sector over a file larger than a boot sector
// that is no empty image, would lose what the file held. Says what the file
// holds and what the command makes, and returns whether it is refused. An
// empty image, a boot sector file or any other file is replaced.
bool RefuseReplacingFiles(const char* name, char command);
