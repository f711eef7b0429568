// Lines that tell what became of a disk that R or B wrote, or that V read.
#pragma once

#include "../platform/windows_api.h"

// After a refused write: whether the error says that no sector of the disk
// can be written, and if so the line that tells why (the tab, or the user's
// permission).
bool ReportWriteRefusal(DWORD error);

// After R stopped early: which of the image's sectors the disk now holds,
// written sectors 0 to written - 1 of total.
void ReportDiskHolds(int written, int total);

// "The disk went away at sector 441."
void ReportDiskWentAway(int sector);
