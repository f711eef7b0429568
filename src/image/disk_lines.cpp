/*
 * Prints the closing lines for disk writes and reads through PrintMessage.
 */
#include "disk_lines.h"

#include "progress_line.h"

bool ReportWriteRefusal(DWORD error)
{
    // Only write protection and denied access count as refusing the whole disk; any other error
    // prints nothing and returns false, so the caller reports it.
    if (error == ERROR_WRITE_PROTECT)
        PrintMessage("The disk is write-protected.\n");
    else if (error == ERROR_ACCESS_DENIED)
        PrintMessage("You have no permission to write this disk.\n");
    else
        return false;
    return true;
}

void ReportDiskHolds(int written, int total)
{
    if (written == 0)
        PrintMessage("The disk is as it was.\n");
    else if (written == total)
        PrintMessage("The disk holds the image's sectors 0 to %d.\n", written - 1);
    else
        PrintMessage("The disk holds the image's sectors 0 to %d; the rest is as it was.\n", written - 1);
}

void ReportDiskWentAway(int sector) { PrintMessage("The disk went away at sector %d.\n", sector); }
