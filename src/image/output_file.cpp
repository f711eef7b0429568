#include "output_file.h"

#include "file_replacement.h"
#include "image_files.h"
#include "interruption.h"
#include "progress_line.h"
#include "../platform/windows_api.h"

namespace {

// The folder part of a name, with its separator; "." for a name without one.
std::string FolderOf(const std::string& name)
{
    const size_t end = name.find_last_of(kFolderSeparators);
    return end == std::string::npos ? "." : name.substr(0, end + 1);
}

}  // namespace

bool RefuseDiskOutput(const char* name)
{
    if (KindOfOutput(name) != OutputKind::Disk)
        return false;
    std::fprintf(stderr, "Virtual disk file is a disk; write disks with R or B.\n");
    return true;
}

OutputFile::OutputFile(const char* name) : shown_(name) {}

OutputFile::~OutputFile()
{
    Close();
    if (!temporary_.empty())
        DeleteFileA(temporary_.c_str());
    ForgetTemporary();
}

void OutputFile::ForgetTemporary()
{
    RemoveOnSecondStop(nullptr);
    temporary_.clear();
}

void OutputFile::ReportOpenFailure(const std::string& name)
{
    std::fprintf(stderr, "Can't open output Virtual disk file\n");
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
    RemoveOnSecondStop(temporary_.empty() ? nullptr : temporary_.c_str());
    return true;
}

bool OutputFile::Open()
{
    isStream_ = KindOfOutput(shown_.c_str()) == OutputKind::Stream;
    if (!isStream_) {
        if (!OpenFile())
            return false;
    } else if ((stream_ = OpenOutputStream(shown_.c_str())) == nullptr) {
        if (!StopRequested(0))
            ReportOpenFailure(shown_);
        return false;
    }
    UseImageFileBuffer(stream_);
    return true;
}

void OutputFile::ReportWriteFailure()
{
    if (failed_)
        return;
    PrintMessage("Can't write Virtual disk file.\n");
    PrintFileFailure(shown_.c_str());
    failed_ = true;
}

bool OutputFile::WriteSector(const BYTE* sector)
{
    if (!failed_ && std::fwrite(sector, kSectorSize, 1, stream_) != 1)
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
bool OutputFile::Commit()
{
    if (inPlace_) {
        if (std::fflush(stream_) != 0)
            ReportWriteFailure();
        const bool copied = !failed_ && CopyIntoFile(stream_, replaced_, shown_.c_str());
        Close();
        return copied;
    }
    const bool closed = isStream_ ? std::fclose(stream_) == 0 : CloseOnDisk(stream_);
    stream_ = nullptr;
    if (!closed)
        ReportWriteFailure();
    if (failed_ || isStream_)
        return !failed_;
    RemoveOnSecondStop(nullptr);
    const bool placed = PutInPlace(temporary_, replaced_, shown_.c_str());
    RemoveOnSecondStop(temporary_.empty() ? nullptr : temporary_.c_str());
    return placed;
}
