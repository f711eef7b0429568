/*
 * Answers whether a disk is present: open floppy devices always count as holding one, and
 * removable SCSI drives are asked directly.
 */
#include "posix_disk_change.h"

#include "posix_disk_format.h"
#include "posix_disk_kind.h"
#include "posix_errors.h"
#include "posix_ufi.h"

#include <scsi/sg.h>

BOOL CheckDiskInDrive(DriveHandle* drive)
{
    if (drive->blockDevice && IsFloppyDevice(drive->fd))
        return TRUE;
    if (!drive->blockDevice || !KindOfBlockDevice(drive->fd).removable)
        return Fail(ERROR_INVALID_FUNCTION, FALSE);
    // A UFI command of all zero bytes is TEST UNIT READY, which moves no data; the drive's sense
    // tells an empty drive apart.
    const BYTE testUnitReady[kUfiCommandSize] = {};
    return SendUfiCommand(drive, testUnitReady, SG_DXFER_NONE, nullptr, 0);
}
