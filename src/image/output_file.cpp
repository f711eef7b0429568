#include "output_file.h"

#include "file_replacement.h"
#include "image_files.h"
#include "interruption.h"
#include "progress_line.h"
#include "../platform/windows_api.h"

#include <cerrno>

namespace {

// The folder part of a name, with its separator; "." for a name without one.
std::string FolderOf(const std::string& name)
{
    const size_t end = name.find_last_of(kFolderSeparators);
    return end == std::string::npos ? "." : name.substr(0, end + 1);
}

}  // namespace

std::string WithoutExtension(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    const size_t folderEnd = name.find_last_of(kFolderSeparators);
    const bool hasExtension = dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd);
    return hasExtension ? name.substr(0, dot) : name;
}

bool RefuseDiskOutput(const char* name, const char* what)
{
    if (KindOfOutput(name) != OutputKind::Disk)
        return false;
    std::fprintf(stderr, "%s is a disk; write disks with R or B.\n", what);
    return true;
}

OutputFile::OutputFile(const char* name, const char* what) : what_(what), shown_(name) {}

OutputFile::~OutputFile()
{
    Close();
    if (!temporary_.empty())
        DeleteFileA(temporary_.c_str());
    ForgetTemporary();
    RestoreReplaced();
}

void OutputFile::ForgetTemporary()
{
    KeepOnSecondStop(temporary_.c_str());
    temporary_.clear();
}

void OutputFile::ReportOpenFailure(const std::string& name)
{
    std::fprintf(stderr, "Can't open output %s\n", what_.c_str());
    PrintFileFailure(name.c_str());
}

// A folder, or a file that may not be written, is not replaced: opening it
// to write fails with the reason. A folder that may not be written keeps
// an existing file that may be: it is rewritten in place.
bool OutputFile::OpenFile()
{
    if (!ReplacedFileName(shown_.c_str(), replaced_)) {
        ReportOpenFailure(shown_);
        return false;
    }
    const DWORD attributes = GetFileAttributesA(replaced_.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        stream_ = std::fopen(replaced_.c_str(), "wb");
        isStream_ = stream_ != nullptr;
        if (!isStream_)
            ReportOpenFailure(shown_);
        return isStream_;
    }
    if (!NameFitsFolder(replaced_)) {
        ReportOpenFailure(shown_);
        return false;
    }
    const std::string folder = FolderOf(replaced_);
    stream_ = CreateTemporaryFile(folder, temporary_);
    if (stream_ == nullptr && exists && GetLastError() == ERROR_ACCESS_DENIED) {
        stream_ = std::tmpfile();
        inPlace_ = true;
    }
    if (stream_ == nullptr) {
        ReportOpenFailure(folder);
        return false;
    }
    if (!temporary_.empty())
        RemoveOnSecondStop(temporary_.c_str());
    return true;
}

bool OutputFile::Open()
{
    const std::string held = WhyOutputIsHeld(shown_.c_str());
    if (!held.empty()) {
        std::fprintf(stderr, "Can't open output %s\n%s\n", what_.c_str(), held.c_str());
        return false;
    }
    isStream_ = KindOfOutput(shown_.c_str()) == OutputKind::Stream;
    if (!isStream_) {
        if (!OpenFile())
            return false;
    } else if ((stream_ = OpenOutputStream(shown_.c_str())) == nullptr) {
        if (!StopRequested(0))
            ReportOpenFailure(shown_);
        return false;
    }
    if (what_ == kVirtualDiskFile)
        UseImageFileBuffer(stream_);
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

// Bytes still held by the stream reach the file only as it is closed; a
// file's reach the disk before it takes its place.
bool OutputFile::CloseWritten()
{
    if (stream_ == nullptr)
        return !failed_;
    const bool closed = isStream_ ? std::fclose(stream_) == 0 : CloseOnDisk(stream_);
    stream_ = nullptr;
    if (!closed)
        ReportWriteFailure();
    return !failed_;
}

bool OutputFile::Commit()
{
    if (inPlace_) {
        if (std::fflush(stream_) != 0)
            ReportWriteFailure();
        const bool copied = !failed_ && CopyIntoFile(stream_, replaced_, shown_.c_str());
        Close();
        return copied;
    }
    if (!CloseWritten() || isStream_)
        return !failed_;
    KeepOnSecondStop(temporary_.c_str());
    const bool placed = PutInPlace(temporary_, replaced_, shown_.c_str());
    if (!temporary_.empty())
        RemoveOnSecondStop(temporary_.c_str());
    return placed;
}

bool OutputFile::ReplacesAFile() const
{
    return !isStream_ && (inPlace_ || !temporary_.empty())
        && GetFileAttributesA(replaced_.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A file gathered to be copied in place keeps its bytes in its stream until
// then.
bool OutputFile::Complete()
{
    if (!inPlace_)
        return CloseWritten();
    if (!failed_ && std::fflush(stream_) != 0)
        ReportWriteFailure();
    return !failed_;
}

// A rename that replaces nothing takes a free name, or fails where another
// file took it first: then the next number is tried. A file gathered to be
// copied in place, in a folder that may not be written, has no name to keep.
bool OutputFile::CommitUnderFreeName(const std::string& name, bool tryName, std::string& keptAs)
{
    if (inPlace_ || !CloseWritten()) {
        if (inPlace_)
            std::fprintf(stderr, "Can't keep the new %s beside %s: its folder may not be written.\n", what_.c_str(),
                         shown_.c_str());
        return false;
    }
    const std::string stem = WithoutExtension(name);
    const std::string extension = name.substr(stem.size());
    KeepOnSecondStop(temporary_.c_str());
    for (int number = tryName ? 1 : 2; number < 1000; ++number) {
        keptAs = number == 1 ? name : stem + "-" + std::to_string(number) + extension;
        if (MoveFileA(temporary_.c_str(), keptAs.c_str())) {
            temporary_.clear();
            return true;
        }
        if (GetFileAttributesA(keptAs.c_str()) == INVALID_FILE_ATTRIBUTES)
            break;
    }
    RemoveOnSecondStop(temporary_.c_str());
    std::fprintf(stderr, "Can't keep the new %s beside %s.\n", what_.c_str(), shown_.c_str());
    PrintFileFailure(keptAs.c_str());
    return false;
}

bool OutputFile::CommitBeside(std::string& keptAs) { return CommitUnderFreeName(shown_, false, keptAs); }

// The file is moved under a temporary name of its folder: the same rights
// that let it be moved there let a new file take its name.
bool OutputFile::SetAsideReplaced()
{
    if (isStream_ || inPlace_ || GetFileAttributesA(replaced_.c_str()) == INVALID_FILE_ATTRIBUTES)
        return true;
    std::FILE* placeholder = CreateTemporaryFile(FolderOf(replaced_), aside_);
    if (placeholder != nullptr)
        std::fclose(placeholder);
    if (placeholder != nullptr && MoveFileExA(replaced_.c_str(), aside_.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    // The reason stays that of the failed step.
    const int error = errno;
    const DWORD lastError = GetLastError();
    if (placeholder != nullptr)
        DeleteFileA(aside_.c_str());
    aside_.clear();
    errno = error;
    SetLastError(lastError);
    return false;
}

void OutputFile::RestoreReplaced()
{
    if (!aside_.empty())
        MoveFileExA(aside_.c_str(), replaced_.c_str(), MOVEFILE_REPLACE_EXISTING);
    aside_.clear();
}

void OutputFile::DropReplaced()
{
    if (!aside_.empty())
        DeleteFileA(aside_.c_str());
    aside_.clear();
}
