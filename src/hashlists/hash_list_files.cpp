/*
 * Loads hash lists from one file, or from a folder tree, into a single HashLists. A folder is
 * walked depth first with its names sorted at each level, so lists and entries are appended in a
 * stable order. Each file is read whole, then handed to the XML reader or to the ClrMamePro reader
 * by its first non-blank character. A file that fails is reported and passed over; loading fails
 * only when no list at all was added.
 */
#include "hash_lists.h"

#include "clrmamepro_lists.h"
#include "xml_lists.h"
#include "../platform/folder_listing.h"
#include "../platform/windows_api.h"

#include <algorithm>
#include <cstdio>

namespace {

// The whole file, or false, with why in problem.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& problem)
{
    std::FILE* file = OpenNamedFile(path.c_str(), "rb");
    if (file == nullptr) {
        problem = DescribeFileFailure(path.c_str());
        return false;
    }
    // The file is read in 64 KB chunks until fread gives 0; ferror then tells a read error apart
    // from the end of the file.
    char chunk[65536];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, got);
    const bool read = !std::ferror(file);
    if (!read)
        problem = DescribeFileFailure(path.c_str());
    std::fclose(file);
    return read;
}

// Whether the text begins, after a byte order mark and white space, with
// "<": an XML document.
bool LooksLikeXml(const std::string& bytes)
{
    // On a string shorter than three bytes, compare finds a difference, so no length check is
    // needed.
    const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    const size_t first = bytes.find_first_not_of(" \t\r\n", start);
    return first != std::string::npos && bytes[first] == '<';
}

void ReadListFile(const std::string& path, HashLists& lists)
{
    std::string bytes;
    std::string problem;
    if (!ReadWholeFile(path, bytes, problem)) {
        std::fprintf(stderr, "Can't read hash list %s: %s.\n", path.c_str(), problem.c_str());
        return;
    }
    const ListRead read
        = LooksLikeXml(bytes) ? ReadXmlList(path, bytes, lists, problem) : ReadClrMameProList(bytes, lists, problem);
    // A Read result prints nothing.
    if (read == ListRead::NotAList)
        std::fprintf(stderr, "Passed over %s: not a hash list.\n", path.c_str());
    else if (read == ListRead::Unreadable)
        std::fprintf(stderr, "Passed over %s: %s.\n", path.c_str(), problem.c_str());
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Every file of the folder and its subfolders, in the order of their names.
void ReadListFolder(const std::string& folder, HashLists& lists)
{
    std::vector<std::string> names;
    if (!ListFolder(folder, names)) {
        std::fprintf(stderr, "Can't read hash list folder %s: %s.\n", folder.c_str(), DescribeFileFailure(folder.c_str()).c_str());
        return;
    }
    std::sort(names.begin(), names.end());
    // The path gets a separator only when the folder does not already end in one of
    // kFolderSeparators, so none is doubled.
    const bool endsInSeparator = std::string(kFolderSeparators).find(folder.back()) != std::string::npos;
    for (const std::string& name : names) {
        const std::string path = endsInSeparator ? folder + name : folder + kFolderSeparators[0] + name;
        // A subfolder is read at its place in the sorted order, before the names that follow it.
        if (IsFolder(path))
            ReadListFolder(path, lists);
        else
            ReadListFile(path, lists);
    }
}

}  // namespace

bool LoadHashLists(const char* path, HashLists& lists)
{
    if (IsFolder(path))
        ReadListFolder(path, lists);
    else
        ReadListFile(path, lists);
    // Success is judged by lists, not entries: a list whose roms were all passed over still
    // counts.
    if (!lists.lists.empty())
        return true;
    std::fprintf(stderr, "No hash list could be read from %s.\n", path);
    return false;
}
