// Commands V and R: a whole 720 KB disk, sector by sector, to and from a
// virtual disk file, and R's reading back of what it wrote.
#include "commands.h"
#include "disk_lines.h"
#include "image_files.h"
#include "interruption.h"
#include "media_type.h"
#include "output_file.h"
#include "progress_line.h"
#include "../sector/disk_opening.h"
#include "../sector/read_back.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr long kWholeDiskBytes = kWholeDiskSectors * static_cast<long>(kSectorSize);

// Reads every sector back from the medium and compares it with the file's,
// from the start of the file. Leaves the disk open, or its handle null when
// it did not open again.
bool VerifyDiskAgainstFile(BYTE drive, std::FILE* file, BYTE* buffer)
{
    if (!ReopenDisk(drive))
        return false;
    std::fprintf(stderr, "Verifying Real disk against virtual disk file...\n");
    std::rewind(file);
    BYTE* const expected = buffer;
    BYTE* const readBack = buffer + kSectorSize;
    bool allVerified = true;
    StartProgressLine(DriveNameForUser(drive), kWholeDiskSectors);
    for (int sector = 0; sector < kWholeDiskSectors; ++sector) {
        if (StopRequested(sector)) {
            ReportDiskHolds(kWholeDiskSectors, kWholeDiskSectors);
            return false;
        }
        ShowProgressLine(sector);
        if (std::fread(expected, kSectorSize, 1, file) != 1
            || !SectorReadsBack(drive, sector, expected, readBack)) {
            PrintMessage("Can't verify Real disk sector %d\n", sector);
            allVerified = false;
        }
    }
    ShowProgressLine(kWholeDiskSectors);
    EraseProgressLine();
    return allVerified;
}

// A short image would leave the disk half overwritten: R refuses it before
// the first write.
bool IsWholeImage(std::FILE* file)
{
    const long size = ImageFileSize(file);
    if (size >= kWholeDiskBytes)
        return true;
    if (size < 0)
        std::fprintf(stderr, "Can't tell the size of Virtual disk file; a whole disk is %ld bytes.\n",
                     kWholeDiskBytes);
    else
        std::fprintf(stderr, "Virtual disk file is %ld bytes; a whole disk is %ld.\n", size, kWholeDiskBytes);
    return false;
}

}  // namespace

bool CopyDiskToImage(const char* driveParameter, const char* fileName)
{
    BYTE drive;
    BYTE* buffer = OpenDiskForOutputFile(driveParameter, fileName, drive);
    if (buffer == nullptr)
        return false;
    OutputFile file(fileName);
    if (!file.Open()) {
        FreeBufferAndCloseDisk(buffer);
        return false;
    }
    std::fprintf(stderr, "Copying Virturl disk file from real disk...\n");
    bool allRead = true;
    bool complete = true;
    StartProgressLine(DriveNameForUser(drive), kWholeDiskSectors);
    // A file that takes no more sectors (a full disk) ends the copy: the
    // rest of the disk would be read for nothing.
    for (int sector = 0; sector < kWholeDiskSectors && complete; ++sector) {
        if (StopRequested(sector)) {
            complete = false;
            break;
        }
        ShowProgressLine(sector);
        // A sector that could not be read is stored as zeros, never as the
        // bytes of another sector, also when the device reports a read as
        // done without filling the buffer; it keeps its place in the file.
        std::memset(buffer, 0, kSectorSize);
        if (!g_sectorDevice->ReadSector(g_diskHandle, drive, sector, buffer)) {
            PrintMessage("Can't read Real disk sector %d\n", sector);
            std::memset(buffer, 0, kSectorSize);
            allRead = false;
        }
        complete = file.WriteSector(buffer);
    }
    if (complete)
        ShowProgressLine(kWholeDiskSectors);
    EraseProgressLine();
    g_sectorDevice->Close(g_diskHandle);
    // An image that is not complete stays a temporary file, which goes.
    complete = complete && file.Commit();
    std::free(buffer);
    return allRead && complete;
}

bool CopyImageToDisk(const char* fileName, const char* driveParameter, bool verify)
{
    BYTE drive;
    if (!NameDrive(driveParameter, drive))
        return false;
    BYTE* buffer = OpenDiskForCommand(drive);
    if (buffer == nullptr)
        return false;
    std::FILE* file = OpenImageFile(fileName, "rb");
    if (!InputOpened(file, fileName)) {
        FreeBufferAndCloseDisk(buffer);
        return false;
    }
    if (!IsWholeImage(file)) {
        std::fclose(file);
        FreeBufferAndCloseDisk(buffer);
        return false;
    }
    std::fprintf(stderr, "Copying Real disk from virtual disk file...\n");
    bool allWritten = true;
    bool refused = false;
    bool interrupted = false;
    int written = 0;
    StartProgressLine(DriveNameForUser(drive), kWholeDiskSectors);
    for (; written < kWholeDiskSectors && !refused; ++written) {
        if ((interrupted = StopRequested(written)))
            break;
        ShowProgressLine(written);
        if (std::fread(buffer, kSectorSize, 1, file) != 1) {
            PrintMessage("Can't read Virtual disk file.\n");
            PrintReadFailure(fileName, file);
            std::fclose(file);
            FreeBufferAndCloseDisk(buffer);
            return false;
        }
        if (!g_sectorDevice->WriteSector(g_diskHandle, drive, written, buffer)) {
            const DWORD error = GetLastError();
            PrintMessage("Can't write Real disk sector %d\n", written);
            allWritten = false;
            // No other sector of a write-protected disk can be written either.
            refused = ReportWriteRefusal(error);
        }
    }
    if (interrupted)
        ReportDiskHolds(written, kWholeDiskSectors);
    else if (!refused)
        ShowProgressLine(kWholeDiskSectors);
    EraseProgressLine();
    const bool verified = !verify || refused || interrupted || VerifyDiskAgainstFile(drive, file, buffer);
    const bool flushed = CloseWrittenDisk();
    std::fclose(file);
    std::free(buffer);
    return allWritten && verified && flushed && !interrupted;
}
