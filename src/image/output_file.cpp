#include "output_file.h"

#include "image_files.h"
#include "progress_line.h"
#include "../platform/windows_api.h"

#include <vector>

namespace {

// The folder part of a name, with its separator; "." for a name without one.
std::string FolderOf(const std::string& name)
{
    const size_t end = name.find_last_of(kFolderSeparators);
    return end == std::string::npos ? "." : name.substr(0, end + 1);
}

// The 95 family has no MoveFileExA: there the old file goes first.
bool ReplaceFile(const std::string& from, const std::string& to)
{
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED)
        return false;
    DeleteFileA(to.c_str());
    return MoveFileA(from.c_str(), to.c_str()) != FALSE;
}

}  // namespace

bool RefuseDiskOutput(const char* name)
{
    if (KindOfOutput(name) != OutputKind::Disk)
        return false;
    std::fprintf(stderr, "Virtual disk file is a disk; write disks with R or B.\n");
    return true;
}

OutputFile::OutputFile(const char* name, const char* what) : what_(what), shown_(name), name_(name) {}

OutputFile::~OutputFile()
{
    Close();
    if (!temporary_.empty())
        DeleteFileA(temporary_.c_str());
}

std::string OutputFile::NameToWrite()
{
    // A folder, or a file that may not be written, is not replaced either:
    // opening it to write fails with the reason.
    const DWORD attributes = GetFileAttributesA(name_.c_str());
    const bool refused = attributes != INVALID_FILE_ATTRIBUTES
        && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0;
    if (refused || KindOfOutput(name_.c_str()) == OutputKind::Stream)
        return name_;
    name_ = ReplacedFileName(name_.c_str());
    std::vector<char> temporary(MAX_PATH + 1);
    if (GetTempFileNameA(FolderOf(name_).c_str(), "vld", 0, temporary.data()) == 0)
        return "";
    temporary_ = temporary.data();
    return temporary_;
}

bool OutputFile::Open()
{
    const std::string held = WhyOutputIsHeld(name_.c_str());
    if (!held.empty()) {
        std::fprintf(stderr, "Can't open output Virtual disk file\n%s\n", held.c_str());
        return false;
    }
    const std::string written = NameToWrite();
    if (!written.empty())
        stream_ = OpenImageFile(written.c_str(), "wb");
    if (stream_ == nullptr) {
        std::fprintf(stderr, "Can't open output %s\n", what_.c_str());
        PrintFileFailure(shown_.c_str());
        return false;
    }
    return true;
}

void OutputFile::ReportWriteFailure()
{
    if (failed_)
        return;
    PrintMessage("Can't write %s.\n", what_.c_str());
    PrintFileFailure(shown_.c_str());
    failed_ = true;
}

bool OutputFile::WriteSector(const BYTE* sector) { return Write(sector, kSectorSize); }

bool OutputFile::Write(const void* bytes, size_t size)
{
    if (!failed_ && size > 0 && std::fwrite(bytes, size, 1, stream_) != 1)
        ReportWriteFailure();
    return !failed_;
}

void OutputFile::Close()
{
    if (stream_ != nullptr)
        std::fclose(stream_);
    stream_ = nullptr;
}

// Bytes still held by the stream reach the file only as it is closed.
bool OutputFile::CloseWritten()
{
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!closed)
        ReportWriteFailure();
    return !failed_;
}

bool OutputFile::Commit()
{
    if (!CloseWritten())
        return false;
    if (temporary_.empty())
        return true;
    if (!ReplaceFile(temporary_, name_)) {
        std::fprintf(stderr, "Can't put the new %s in place of %s.\n", what_.c_str(), shown_.c_str());
        PrintFileFailure(shown_.c_str());
        return false;
    }
    temporary_.clear();
    return true;
}

bool OutputFile::ReplacesAFile() const
{
    return !temporary_.empty() && GetFileAttributesA(name_.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A rename that replaces nothing takes a free name, or fails where another
// file took it first: then the next number is tried.
bool OutputFile::CommitBeside(std::string& keptAs)
{
    if (!CloseWritten())
        return false;
    const size_t dot = shown_.find_last_of('.');
    const size_t folderEnd = shown_.find_last_of(kFolderSeparators);
    const bool hasExtension = dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd);
    const std::string stem = hasExtension ? shown_.substr(0, dot) : shown_;
    const std::string extension = hasExtension ? shown_.substr(dot) : "";
    for (int number = 2; number < 1000; ++number) {
        keptAs = stem + "-" + std::to_string(number) + extension;
        if (MoveFileA(temporary_.c_str(), keptAs.c_str())) {
            temporary_.clear();
            return true;
        }
        if (GetFileAttributesA(keptAs.c_str()) == INVALID_FILE_ATTRIBUTES)
            break;
    }
    std::fprintf(stderr, "Can't keep the new %s beside %s.\n", what_.c_str(), shown_.c_str());
    PrintFileFailure(keptAs.c_str());
    return false;
}
