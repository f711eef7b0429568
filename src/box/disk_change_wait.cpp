#include "disk_change_wait.h"

#include "../image/interruption.h"
#include "../image/progress_line.h"

#include <string>

namespace {

// How often the drive is asked about its disk.
constexpr DWORD kDiskPollInterval = 250;

bool WaitForEnter(int number)
{
    PrintMessage("Disk %d: put it in and press Enter (Q and Enter ends).\n", number);
    std::string line;
    if (!ReadInputLine(line))
        return false;
    const size_t first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || !(line[first] == 'q' || line[first] == 'Q');
}

}  // namespace

bool WaitForNextDisk(BYTE drive, int number)
{
    DiskPresence presence = g_sectorDevice->DiskInDrive(drive);
    if (presence == DiskPresence::Untold)
        return WaitForEnter(number);
    PrintMessage("Disk %d: change the disk (Ctrl-C ends)...\n", number);
    bool wentOut = false;
    while (presence != DiskPresence::Changed && !(wentOut && presence == DiskPresence::Present)) {
        wentOut = wentOut || presence == DiskPresence::Absent;
        if (Interrupted())
            return false;
        Sleep(kDiskPollInterval);
        presence = g_sectorDevice->DiskInDrive(drive);
    }
    return true;
}
