// The file that V, S, M and N write. It is made under a temporary name in
// the folder of the file it replaces and takes that file's place only once
// the command has run to its end, so that a command that stops early or is
// interrupted leaves an existing file exactly as it was. A stream (a
// character device, a pipe) is written as it is.
#pragma once

#include "../sector/sector_device.h"

#include <cstdio>
#include <string>

// Refuses an output name that is a disk, before anything is opened: disks
// are written with R and B alone. Returns whether the name is refused.
bool RefuseDiskOutput(const char* name);

class OutputFile {
public:
    // What the file is, as its failure lines name it.
    explicit OutputFile(const char* name, const char* what = "Virtual disk file");
    // A file that did not take its place is removed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the stream to write, with the stream buffer of OpenImageFile. On
    // failure prints "Can't open output Virtual disk file" and why.
    bool Open();

    // Appends one sector. The first write that fails prints "Can't write
    // Virtual disk file." and why; it and every later one return false.
    bool WriteSector(const BYTE* sector);
    bool Write(const void* bytes, size_t size);

    // Closes the stream and, when every write and the close succeeded, puts
    // the file in place. A failed close is a failed write; a failed
    // replacement has a line of its own. Returns whether the file is in place.
    bool Commit();

    // Whether Commit would put the file in place of one that exists.
    bool ReplacesAFile() const;

    // Commits the file beside the one of its name, which stays as it was,
    // under the first free name of the form "game-2.dsk", which keptAs
    // receives. Returns whether the file is in place.
    bool CommitBeside(std::string& keptAs);

private:
    // The name to open the stream with: the output's own for a stream, or
    // for a folder or a read-only file (which then fail to open), a new
    // temporary file beside the file it replaces otherwise; empty when none
    // could be made.
    std::string NameToWrite();
    void ReportWriteFailure();
    void Close();
    bool CloseWritten();

    std::string what_;
    std::string shown_;      // the name as the user gave it
    std::string name_;       // the file to replace
    std::string temporary_;  // empty for a stream, or once in place
    std::FILE* stream_ = nullptr;
    bool failed_ = false;
};
