// The loop devices that stand for an image file: a loop device and the file
// behind it are one disk under two names.
#pragma once

#include <string>
#include <vector>

#include <sys/stat.h>

// The loop devices ("/dev/loop7") whose backing file is the file of that
// status, as the kernel lists them.
std::vector<std::string> LoopDevicesOf(const struct stat& file);
