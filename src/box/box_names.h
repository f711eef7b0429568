// The names of a box of disks: each disk's image from the pattern of the
// run, its map, and the run's log.
#pragma once

#include <string>

// The image of disk number: a run of "#" in the pattern is the number,
// zero-padded to the run's width ("box-##.dsk", 1: "box-01.dsk"); a
// pattern without "#" gets "-01", "-02"... before its extension.
std::string NumberedName(const std::string& pattern, int number);

// The first number from 1 on whose image does not exist, nor its map where
// there is a map pattern: a box that stopped goes on where it stopped.
int FirstFreeNumber(const std::string& imagePattern, const std::string& mapPattern);

// The log beside the images: the pattern without its number and the "-",
// "_" or space before it, with ".log" for its extension ("box-##.dsk" and
// "box.dsk" both give "box.log").
std::string LogNameOf(const std::string& pattern);

// Whether a file of that name exists.
bool NameExists(const std::string& name);
