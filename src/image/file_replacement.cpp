#include "file_replacement.h"

#include "progress_line.h"
#include "../platform/windows_api.h"

#include <cerrno>

namespace {

constexpr size_t kCopyChunk = 16384;

void PrintFailureOf(const char* name)
{
    const std::string reason = DescribeFileFailure(name);
    PrintMessage("%s: %s\n", name, reason.c_str());
}

// The new image stays whole in the temporary file: the user is told where.
void KeepTemporary(std::string& temporary, const char* shown)
{
    PrintMessage("The new image is in %s; %s could not be replaced.\n", temporary.c_str(), shown);
    temporary.clear();
}

// The temporary file's bytes into the replaced file, after which the
// temporary file goes.
bool CopyTemporaryInPlace(std::string& temporary, const std::string& replaced, const char* shown)
{
    std::FILE* source = OpenNamedFile(temporary.c_str(), "rb");
    if (source == nullptr) {
        PrintMessage("Can't write the new Virtual disk file into %s.\n", shown);
        PrintFailureOf(temporary.c_str());
        return false;
    }
    const bool copied = CopyIntoFile(source, replaced, shown);
    std::fclose(source);
    if (!copied) {
        KeepTemporary(temporary, shown);
        return false;
    }
    if (DeleteFileA(temporary.c_str()))
        temporary.clear();
    return true;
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

bool CopyIntoFile(std::FILE* source, const std::string& replaced, const char* shown)
{
    std::rewind(source);
    std::FILE* file = OpenNamedFile(replaced.c_str(), "wb");
    bool copied = file != nullptr;
    char chunk[kCopyChunk];
    size_t count;
    while (copied && (count = std::fread(chunk, 1, sizeof chunk, source)) > 0)
        copied = std::fwrite(chunk, 1, count, file) == count;
    copied = copied && !std::ferror(source);
    if (file != nullptr)
        copied = CloseOnDisk(file) && copied;
    if (!copied) {
        PrintMessage("Can't write the new Virtual disk file into %s.\n", shown);
        PrintFailureOf(shown);
    }
    return copied;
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
        return CopyTemporaryInPlace(temporary, replaced, shown);
    if (error == ERROR_CALL_NOT_IMPLEMENTED) {
        DeleteFileA(replaced.c_str());
        if (MoveFileA(temporary.c_str(), replaced.c_str())) {
            temporary.clear();
            return true;
        }
    }
    PrintMessage("Can't put the new Virtual disk file in place of %s.\n", shown);
    PrintFailureOf(shown);
    if (error == ERROR_CALL_NOT_IMPLEMENTED)
        KeepTemporary(temporary, shown);
    return false;
}
