// Commands B and S: sector 0 of a disk from and to a file.
#include "commands.h"
#include "../image/disk_capacity.h"
#include "../image/disk_lines.h"
#include "../image/image_files.h"
#include "../image/interruption.h"
#include "../image/media_type.h"
#include "../image/output_file.h"
#include "../rescue/sector_account.h"
#include "../sector/disk_opening.h"
#include "../sector/read_back.h"

#include <cstdlib>

namespace {

// Reads sector 0 back from the medium and compares it with the first 512
// bytes of the buffer. Leaves the disk open, or its handle null when it did
// not open again.
bool VerifyBootSector(BYTE drive, BYTE* buffer)
{
    if (!ReopenDisk(drive))
        return false;
    std::fprintf(stderr, "Verifying Real disk...\n");
    if (SectorReadsBack(drive, 0, buffer, buffer + kSectorSize))
        return true;
    std::fprintf(stderr, "Can't verify Real disk.\n");
    PrintDifferingSectors({0}, kWholeDiskSectors, "the boot sector file");
    return false;
}

// Whether the boot sector fits the disk: one that describes another type
// than the media byte of the disk's FAT (sector 1) names would leave a disk
// that FAT tools refuse, and one of an MSX type a disk formatted for another
// capacity that no MSX reads. A boot sector of no known type (a game's own)
// is written as it is, and so is any onto a disk whose FAT names no type.
bool BootSectorFitsDisk(BYTE drive, const char* driveParameter, const BYTE* bootSector, BYTE* fat)
{
    const int described = MediaTypeOfBootSector(bootSector);
    if (described < 0)
        return true;
    if (described < kNewImageMediaTypes && RefuseOtherCapacity(drive, driveParameter, fat))
        return false;
    if (ReadDiskSector(fat, drive, 1) != 0)
        return true;
    const MediaType* held = MediaTypeOfDescriptor(fat[0]);
    if (held == nullptr || held == &kMediaTypes[described])
        return true;
    std::fprintf(stderr, "The boot sector is for %s; the disk is %s (the media byte of its FAT is %02X).\n",
                 kMediaTypes[described].name, held->name, fat[0]);
    return false;
}

// Sector 0 from the first 512 bytes of the buffer, read back with verify.
bool WriteBootSector(BYTE drive, BYTE* buffer, bool verify)
{
    if (StopRequested(0)) {
        ReportDiskHolds(0, 1);
        return false;
    }
    if (WriteDiskSector(buffer, drive, 0) != 0) {
        const DWORD error = GetLastError();
        std::fprintf(stderr, "Can't write Real disk.\n");
        ReportWriteRefusal(error);
        return false;
    }
    return !verify || VerifyBootSector(drive, buffer);
}

}  // namespace

bool WriteBootSectorToDisk(const char* fileName, const char* driveParameter, bool verify)
{
    if (RefuseDiskAsSource("B", "writes a disk's boot sector from a file", fileName, driveParameter))
        return false;
    BYTE drive;
    BYTE* buffer = NameAndOpenDisk(driveParameter, drive);
    if (buffer == nullptr)
        return false;
    std::FILE* file = OpenImageForDisk(fileName, buffer);
    if (file == nullptr)
        return false;
    std::fprintf(stderr, "Copying real disk's Boot sector from virtual disk file's Boot sector...\n");
    const bool succeeded = ReadBootSectorFrom(file, fileName, buffer)
        && BootSectorFitsDisk(drive, driveParameter, buffer, buffer + kSectorSize)
        && WriteBootSector(drive, buffer, verify);
    const bool flushed = CloseWrittenDisk();
    std::fclose(file);
    std::free(buffer);
    return succeeded && flushed;
}

bool SaveBootSectorToFile(const char* driveParameter, const char* fileName)
{
    BYTE drive;
    OutputFile file(fileName);
    BYTE* buffer = OpenDiskForOutputFile(driveParameter, file, drive, 'S');
    if (buffer == nullptr)
        return false;
    std::fprintf(stderr, "Save real disk's boot sector to virturl disk file.\n");
    if (!ReadBootSectorOfDisk(drive, buffer)) {
        FreeBufferAndCloseDisk(buffer);
        return false;
    }
    // The drive is given back as soon as sector 0 is in the buffer: however
    // long the output file takes, it holds no lock on the disk.
    g_sectorDevice->Close(g_diskHandle);
    const bool written = file.WriteSector(buffer) && file.Commit();
    std::free(buffer);
    return written;
}
