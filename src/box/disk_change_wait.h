// The wait between two disks of a box.
#pragma once

#include "../sector/sector_device.h"

// Waits for disk number to be put in the drive. Where the drive tells its
// disk, waits until one goes out and another comes in, or the drive's
// change line says that another came in, and starts by itself: "Disk 2:
// change the disk (Ctrl-C ends)...". Elsewhere asks for Enter: "Disk 2: put
// it in and press Enter (Q and Enter ends)."; each line read is an Enter, so
// that scripts drive it too. Returns false when the run ends there: Q, the
// end of input, or a stop asked for.
bool WaitForNextDisk(BYTE drive, int number);
