/*
 * Decides whether a new file may replace an existing one by counting the files in the root
 * directory of the FAT image it holds. FilesInImage reads the boot sector, has FindRootDirectory
 * place the root directory, seeks there and counts the live entries. RefuseReplacingFiles turns
 * that count, and for S the file's size, into a refusal line.
 */
#include "image_contents.h"

#include "image_files.h"
#include "media_type.h"
#include "../platform/windows_api.h"

#include <string>
#include <vector>

namespace {

constexpr size_t kDirectoryEntrySize = 32;

// A little-endian 16-bit value taken from offset and offset + 1.
int Field(const BYTE* sector, size_t offset) { return sector[offset] | sector[offset + 1] << 8; }

// Where the root directory of a FAT file system lies, in sectors and entries.
struct RootDirectory {
    long firstSector = 0;
    int entries = 0;
};

// From the figures of a boot sector that describes one of the types; or,
// for one that describes none (MSX-DOS 1 reads only the FAT), from the media
// byte of the first FAT in an image of that type's size.
bool FindRootDirectory(std::FILE* file, const BYTE* boot, RootDirectory& root)
{
    if (MediaTypeOfBootSector(boot) >= 0) {
        const int reserved = Field(boot, 0x0E);
        const int fats = boot[0x10];
        // The root directory follows the reserved sectors and every FAT: 1 reserved sector and 2
        // FATs of 3 sectors put it at sector 7.
        root = {reserved + fats * static_cast<long>(Field(boot, 0x16)), Field(boot, 0x11)};
        return reserved >= 1 && fats >= 1 && fats <= 2;
    }
    BYTE fat[kSectorSize];
    // The stream already stands just past the boot sector, so this reads sector 1, the first FAT.
    if (std::fread(fat, kSectorSize, 1, file) != 1)
        return false;
    const MediaType* media = MediaTypeOfDescriptor(fat[0]);
    if (media == nullptr || fat[1] != 0xFF || fat[2] != 0xFF)
        return false;
    const int type = static_cast<int>(media - kMediaTypes);
    // Only the four MSX types qualify, and the file must be exactly that type's size;
    // ImageFileSize rewinds the stream, which the later seek in FilesInImage makes harmless.
    if (type >= kNewImageMediaTypes || MediaTypeOfImageSize(ImageFileSize(file)) != type)
        return false;
    // The boot sector and two FATs come first: for type 0 that is 1 + 2 * 3 = sector 7, with 7 *
    // 512 / 32 = 112 entries.
    root = {1 + 2L * media->sectorsPerFat, static_cast<int>(kRootDirectorySectors * kSectorSize / kDirectoryEntrySize)};
    return true;
}

}  // namespace

int FilesInImage(std::FILE* file)
{
    BYTE boot[kSectorSize];
    RootDirectory root;
    if (std::fread(boot, kSectorSize, 1, file) != 1 || !FindRootDirectory(file, boot, root)
        || std::fseek(file, root.firstSector * static_cast<long>(kSectorSize), SEEK_SET) != 0)
        return -1;
    std::vector<BYTE> entries(root.entries * kDirectoryEntrySize);
    // A short file yields fewer entries than the directory holds, and only those read are counted.
    const size_t read = std::fread(entries.data(), kDirectoryEntrySize, root.entries, file);
    int files = 0;
    for (size_t i = 0; i < read; ++i) {
        const BYTE* entry = entries.data() + i * kDirectoryEntrySize;
        constexpr BYTE kEnd = 0x00, kDeleted = 0xE5, kVolumeLabel = 0x08, kLongName = 0x0F;
        if (entry[0] == kEnd)
            break;
        const BYTE attributes = entry[11];
        // Deleted entries, long-name pieces and volume labels are skipped, while folders count as
        // files.
        if (entry[0] != kDeleted && attributes != kLongName && (attributes & kVolumeLabel) == 0)
            ++files;
    }
    return files;
}

bool RefuseReplacingFiles(const char* name, char command)
{
    const DWORD attributes = GetFileAttributesA(name);
    if (KindOfOutput(name) != OutputKind::File || attributes == INVALID_FILE_ATTRIBUTES
        || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
        return false;
    const long size = ImageFileSize(file);
    const int files = FilesInImage(file);
    std::fclose(file);
    const bool bootSector = command == 'S';
    std::string holds;
    if (files > 0)
        holds = "a disk image with " + std::to_string(files) + (files == 1 ? " file" : " files");
    else if (bootSector && files < 0 && size > static_cast<long>(kSectorSize))
        holds = std::to_string(size) + " bytes";
    else
        return false;
    std::fprintf(stderr, "%s holds %s; %c %s: name a new file, or delete %s first.\n", name, holds.c_str(), command,
                 bootSector ? "saves a boot sector" : "makes a new empty image", name);
    return true;
}
