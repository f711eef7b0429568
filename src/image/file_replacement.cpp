#include "file_replacement.h"

#include "progress_line.h"
#include "../platform/windows_api.h"

#include <cerrno>

namespace {

constexpr size_t kCopyChunk = 16384;

// The new image stays whole in the temporary file: the user is told where.
void KeepTemporary(std::string& temporary, const char* shown)
{
    PrintMessage("The new image is in %s; %s could not be replaced.\n", temporary.c_str(), shown);
    temporary.clear();
}

// The replaced file opened to be written over, with room for size bytes,
// or null with the lines of the failure: the file is then as it was, and
// the new image stays in the temporary file.
std::FILE* OpenWithRoomFor(long size, std::string& temporary, const std::string& replaced, const char* shown)
{
    std::FILE* file = std::fopen(replaced.c_str(), "r+b");
    if (file != nullptr && ReserveFileSpace(file, size))
        return file;
    PrintMessage("Can't write the new Virtual disk file into %s.\n", shown);
    PrintFileFailure(shown);
    if (file != nullptr)
        std::fclose(file);
    PrintMessage("%s is as it was; the new image is in %s.\n", shown, temporary.c_str());
    temporary.clear();
    return nullptr;
}

}  // namespace

bool CloseOnDisk(std::FILE* stream)
{
    bool onDisk = std::fflush(stream) == 0 && FlushFileBuffers(StreamHandle(stream));
    const int error = errno;
    const DWORD lastError = GetLastError();
    onDisk = std::fclose(stream) == 0 && onDisk;
    if (!onDisk) {
        errno = error;
        SetLastError(lastError);
    }
    return onDisk;
}

bool CopyIntoFile(std::string& temporary, const std::string& replaced, const char* shown)
{
    std::FILE* source = std::fopen(temporary.c_str(), "rb");
    const long size = source != nullptr && std::fseek(source, 0, SEEK_END) == 0 ? std::ftell(source) : -1;
    if (size < 0) {
        PrintMessage("Can't write the new Virtual disk file into %s.\n", shown);
        PrintFileFailure(temporary.c_str());
        if (source != nullptr)
            std::fclose(source);
        KeepTemporary(temporary, shown);
        return false;
    }
    std::FILE* file = OpenWithRoomFor(size, temporary, replaced, shown);
    if (file == nullptr) {
        std::fclose(source);
        return false;
    }
    std::rewind(source);
    bool copied = true;
    char chunk[kCopyChunk];
    size_t count;
    while (copied && (count = std::fread(chunk, 1, sizeof chunk, source)) > 0)
        copied = std::fwrite(chunk, 1, count, file) == count;
    copied = copied && !std::ferror(source) && EndFileAt(file, size);
    copied = CloseOnDisk(file) && copied;
    std::fclose(source);
    if (!copied) {
        PrintMessage("Can't write the new Virtual disk file into %s.\n", shown);
        PrintFileFailure(shown);
        KeepTemporary(temporary, shown);
        return false;
    }
    if (DeleteFileA(temporary.c_str()))
        temporary.clear();
    return true;
}

// The 95 family has no MoveFileExA: there the old file goes first, and a
// move that then fails leaves the new image only in the temporary file.
bool PutInPlace(std::string& temporary, const std::string& replaced, const char* shown)
{
    if (MoveFileExA(temporary.c_str(), replaced.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        temporary.clear();
        return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED && GetFileAttributesA(replaced.c_str()) != INVALID_FILE_ATTRIBUTES)
        return CopyIntoFile(temporary, replaced, shown);
    if (error == ERROR_CALL_NOT_IMPLEMENTED) {
        DeleteFileA(replaced.c_str());
        if (MoveFileA(temporary.c_str(), replaced.c_str())) {
            temporary.clear();
            return true;
        }
    }
    PrintMessage("Can't put the new Virtual disk file in place of %s.\n", shown);
    PrintFileFailure(shown);
    if (error == ERROR_CALL_NOT_IMPLEMENTED)
        KeepTemporary(temporary, shown);
    return false;
}
