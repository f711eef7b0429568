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
    // A change told right after the copy may be the drive's flag of the
    // disk just read, and a flag that stays set would start the same disk
    // again and again: a change counts where the question before saw the
    // disk, and otherwise only once the drive was seen empty.
    bool wentOut = presence == DiskPresence::Absent;
    while (!Interrupted()) {
        Sleep(kDiskPollInterval);
        const DiskPresence last = presence;
        presence = g_sectorDevice->DiskInDrive(drive);
        const bool diskIn = presence == DiskPresence::Present || presence == DiskPresence::Changed;
        if ((wentOut && diskIn) || (presence == DiskPresence::Changed && last == DiskPresence::Present))
            return !Interrupted();
        wentOut = wentOut || presence == DiskPresence::Absent;
    }
    return false;
}
