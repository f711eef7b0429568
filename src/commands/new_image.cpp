// Commands M and N: a new, empty virtual disk file of a media type, with the
// boot sector of a disk or of a file.
#include "commands.h"
#include "../image/file_system.h"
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

}  // namespace

bool MakeImageFromDisk(const char* driveParameter, const char* newFileName, int mediaType, bool typeOfDisk)
{
    BYTE drive;
    OutputFile file(newFileName);
    BYTE* buffer = OpenDiskForOutputFile(driveParameter, file, drive);
    if (buffer == nullptr)
        return false;
    std::fprintf(stderr, "Making new virturl disk file from real disk.\n");
    if (!ReadBootSectorOfDisk(drive, buffer)) {
        FreeBufferAndCloseDisk(buffer);
        return false;
    }
    // Only sector 0 is needed: the disk is free before the image is written.
    g_sectorDevice->Close(g_diskHandle);
    // The new image of a disk is of the type its boot sector describes,
    // when that is an MSX type.
    const int diskType = typeOfDisk ? MediaTypeOfBootSector(buffer) : -1;
    if (diskType >= 0 && diskType < kNewImageMediaTypes && diskType != mediaType) {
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
    if (!file.Open()) {
        std::free(buffer);
        return false;
    }
    std::FILE* source = OpenNamedFile(sourceFileName, "rb");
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
