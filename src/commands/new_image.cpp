// Commands M and N: a new, empty virtual disk file of a media type, with the
// boot sector of a disk or of a file.
#include "commands.h"
#include "../image/disk_capacity.h"
#include "../image/file_system.h"
#include "../image/image_contents.h"
#include "../image/image_files.h"
#include "../image/interruption.h"
#include "../image/media_type.h"
#include "../image/output_file.h"
#include "../sector/disk_opening.h"

#include <cstdlib>
#include <cstring>

namespace {

// Sector 0 as the buffer holds it, then the body of the media type.
bool WriteNewImage(BYTE* buffer, OutputFile& file, int mediaType)
{
    ReportMediaMismatch(buffer[kBootSectorMediaByte], mediaType, "image");
    if (!file.WriteSector(buffer)) {
        std::free(buffer);
        return false;
    }
    return WriteNewImageBody(buffer, file, mediaType);
}

// The sectors of a disk that M makes no image of: one whose boot sector
// describes a 1.44 MB disk, or one formatted for a capacity that no MSX type
// has; else 0.
DWORD DiskOfNoMsxType(BYTE drive, const BYTE* bootSector, int diskType)
{
    if (diskType == kHighDensityDisk)
        return static_cast<DWORD>(TotalSectors(kMediaTypes[kHighDensityDisk]));
    const DWORD sectors = diskType < 0 ? SectorsOfOtherCapacity(drive) : 0;
    return sectors != 0 && FormattedFor(bootSector, sectors) ? sectors : 0;
}

// The boot sector describes another type than the one named: N makes that
// type with its own boot sector.
void RefuseOtherType(const BYTE* bootSector, int mediaType, const char* newFileName)
{
    ReportMediaMismatch(bootSector[kBootSectorMediaByte], mediaType, "image");
    std::fprintf(stderr, "N makes that type from its installed boot sector: veldisk N %s /M%s\n", newFileName,
                 MediaTypeOf(mediaType).optionCode);
}

}  // namespace

bool MakeImageFromDisk(const char* driveParameter, const char* newFileName, int mediaType, bool typeOfDisk)
{
    BYTE drive;
    OutputFile file(newFileName);
    BYTE* buffer = OpenDiskForOutputFile(driveParameter, file, drive, 'M');
    if (buffer == nullptr)
        return false;
    std::fprintf(stderr, "Making new virturl disk file from real disk.\n");
    if (!ReadBootSectorOfDisk(drive, buffer)) {
        FreeBufferAndCloseDisk(buffer);
        return false;
    }
    const int diskType = MediaTypeOfBootSector(buffer);
    const DWORD otherCapacity = DiskOfNoMsxType(drive, buffer, diskType);
    // Only sector 0 is needed: the disk is free before the image is written.
    g_sectorDevice->Close(g_diskHandle);
    if (otherCapacity != 0) {
        std::fprintf(stderr, "The disk is formatted for %s; M makes images of the four MSX types.\n",
                     CapacityName(otherCapacity).c_str());
        std::free(buffer);
        return false;
    }
    if (diskType >= 0 && diskType != mediaType) {
        // The new image of a disk is of the type its boot sector describes;
        // a type named on the command line that contradicts it would make an
        // image that FAT tools refuse.
        if (!typeOfDisk) {
            RefuseOtherType(buffer, mediaType, newFileName);
            std::free(buffer);
            return false;
        }
        const MediaType& media = MediaTypeOf(diskType);
        std::fprintf(stderr, "The disk is %s: %d sectors.\n", media.name, TotalSectors(media));
        mediaType = diskType;
    }
    return WriteNewImage(buffer, file, mediaType);
}

bool MakeImageFromFile(const char* sourceFileName, const char* newFileName, int mediaType)
{
    if (RefuseDiskOutput(newFileName))
        return false;
    // The new image replaces its file only when complete, but a source that
    // is the same file would then be lost all the same.
    if (IsSameFile(sourceFileName, newFileName)) {
        std::fprintf(stderr, "Source and new virtual disk file are the same file.\n");
        return false;
    }
    auto* buffer = static_cast<BYTE*>(std::calloc(1, kSectorBufferSize));
    if (buffer == nullptr) {
        std::fprintf(stderr, "No enough memory.\n");
        return false;
    }
    OutputFile file(newFileName);
    if (!file.Open() || RefuseReplacingFiles(newFileName, 'N')) {
        std::free(buffer);
        return false;
    }
    std::FILE* source = std::fopen(sourceFileName, "rb");
    if (!InputOpened(source, sourceFileName)) {
        std::free(buffer);
        return false;
    }
    std::fprintf(stderr, "Making New virtual disk file from virturl disk file.\n");
    const bool read = ReadBootSectorFrom(source, sourceFileName, buffer);
    std::fclose(source);
    if (!read) {
        std::free(buffer);
        return false;
    }
    return WriteNewImage(buffer, file, mediaType);
}

bool WriteNewImageBody(BYTE* buffer, OutputFile& file, int mediaType)
{
    const MediaType& media = MediaTypeOf(mediaType);
    // Two regions of the buffer serve every sector of the body: the first
    // sector of a FAT and a zero sector. The image is never held in memory.
    BYTE* const firstFatSector = buffer;
    BYTE* const zeroSector = buffer + kSectorSize;
    MakeFirstFatSector(media, firstFatSector);
    std::memset(zeroSector, 0, kSectorSize);
    bool complete = true;
    for (int sector = 1; sector < TotalSectors(media) && complete; ++sector)
        complete = !StopRequested(sector)
            && file.WriteSector(IsFirstFatSector(media, sector) ? firstFatSector : zeroSector);
    complete = complete && file.Commit();
    std::free(buffer);
    return complete;
}
