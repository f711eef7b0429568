// Command I, and V with /I: images named from the user's hash lists, by
// their size, CRC32 and SHA-1.
#include "commands.h"
#include "../hashlists/dump_matching.h"
#include "../image/image_files.h"
#include "../rescue/image_checksums.h"

#include <cstdio>

namespace {

// The lists that V's images are named from, read once for a whole run.
HashLists g_hashLists;

// The whole image file, or false after the lines that say why.
bool ReadImage(const char* name, std::vector<BYTE>& image)
{
    std::FILE* file = OpenImageFile(name, "rb");
    if (!InputOpened(file, name))
        return false;
    BYTE chunk[8192];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        image.insert(image.end(), chunk, chunk + got);
    const bool read = !std::ferror(file);
    if (!read) {
        std::fprintf(stderr, "Can't read Virtual disk file.\n");
        PrintFileFailure(name);
    }
    std::fclose(file);
    return read;
}

// V's image, read back once it is kept.
std::string PrintKeptImageIdentity(const char* keptImage)
{
    std::vector<BYTE> image;
    std::string listedAs = kNotChecked;
    if (ReadImage(keptImage, image))
        PrintImageIdentity(g_hashLists, image.data(), image.size(), &listedAs);
    return listedAs;
}

}  // namespace

bool UseHashLists(const char* listPath, Rescue& rescue)
{
    if (!LoadHashLists(listPath, g_hashLists))
        return false;
    rescue.hashes = true;
    rescue.identify = PrintKeptImageIdentity;
    return true;
}

bool IdentifyImages(const char* const files[], int count, const char* listPath)
{
    if (listPath[0] == '\0') {
        std::fprintf(stderr, "I names images from your hash lists: give their file or folder with /I.\n");
        return false;
    }
    HashLists lists;
    if (!LoadHashLists(listPath, lists))
        return false;
    bool allChecked = true;
    for (int i = 0; i < count; ++i) {
        std::vector<BYTE> image;
        if (!ReadImage(files[i], image)) {
            allChecked = false;
            continue;
        }
        ImageChecksums checksums;
        checksums.Add(image.data(), image.size());
        checksums.Print(files[i]);
        allChecked = PrintImageIdentity(lists, image.data(), image.size()) && allChecked;
    }
    return allChecked;
}
