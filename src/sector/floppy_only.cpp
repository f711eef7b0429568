#include "floppy_only.h"

#include <string>

namespace {

// The device types of DOS that are floppy drives: 320/360 KB, 1.2 MB,
// 720 KB, 8" single and double density, 1.44 MB, 2.88 MB.
constexpr uint8_t kFloppyDeviceTypes[] = {0, 1, 2, 3, 4, 7, 9};

}  // namespace

DWORD RefuseByDeviceParameters(const DEVICEPARAMS& parameters, BYTE drive)
{
    bool floppy = false;
    for (uint8_t type : kFloppyDeviceTypes)
        floppy = floppy || parameters.dpDevType == type;
    if (!floppy)
        return RefuseAsNoFloppyDrive(drive);
    return RefuseLargerThanAFloppy(drive, static_cast<int64_t>(DeviceParameterSectors(parameters))
                                              * parameters.dpBytesPerSec);
}

uint32_t DeviceParameterSectors(const DEVICEPARAMS& parameters)
{
    return parameters.dpSectors != 0 ? parameters.dpSectors : parameters.dpHugeSectors;
}

DWORD RefuseAsNoFloppyDrive(BYTE drive)
{
    KeepOpenFailure(DriveNameForUser(drive) + " is not a floppy drive");
    return ERROR_NOT_SUPPORTED;
}

// "E: 16013942784 bytes", as a letter names the drive; "/dev/sdb: ..." for a
// path.
DWORD RefuseLargerThanAFloppy(BYTE drive, int64_t bytes)
{
    if (bytes <= kLargestFloppyBytes)
        return 0;
    const std::string name = DriveNameForUser(drive);
    KeepOpenFailure(name + (name.back() == ':' ? " " : ": ") + std::to_string(bytes)
                    + " bytes, too large for a floppy disk");
    return ERROR_NOT_SUPPORTED;
}
