// The file that V, S, M and N write. It is made under a temporary name in
// the folder of the file it replaces, written out to the disk, and takes
// that file's place only once the command has run to its end, so that a
// command that stops early or is interrupted leaves an existing file exactly
// as it was. A stream (a character device, a pipe) is written as it is.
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

    // Opens the stream to write, with the stream buffer of OpenImageFile:
    // for a file, once its name is found to fit its folder, a new temporary
    // file there. On failure prints "Can't open output Virtual disk file"
    // and why, naming the folder where the folder is why; a stop asked for
    // while a stream waits to open prints "Interrupted at sector 0.". A file
    // behind a loop device is never replaced.
    bool Open();

    // The name as the user gave it.
    const char* Name() const { return shown_.c_str(); }

    // Appends one sector. The first write that fails prints "Can't write
    // Virtual disk file." and why; it and every later one return false.
    bool WriteSector(const BYTE* sector);
    bool Write(const void* bytes, size_t size);

    // Closes the stream, the file written out to the disk, and, when every
    // write and the close succeeded, puts the file in place. A failed close
    // is a failed write; a failed replacement has lines of its own. Returns
    // whether the file is in place.
    bool Commit();

    // Whether Commit would put the file in place of one that exists.
    bool ReplacesAFile() const;

    // Commits the file beside the one of its name, which stays as it was,
    // under the first free name of the form "game-2.dsk" in the folder of
    // the file that the name reaches, which keptAs receives. Returns whether
    // the file is there; where not, the last line names where it is.
    bool CommitBeside(std::string& keptAs);

private:
    bool OpenFile();
    void ReportOpenFailure(const std::string& name);
    void ReportWriteFailure();
    void Close();
    void ForgetTemporary();
    bool CloseWritten();

    std::string what_;
    std::string shown_;      // the name as the user gave it
    std::string replaced_;   // the file to replace or make: where a link leads
    std::string temporary_;  // the new file beside it, until it is in place
    std::FILE* stream_ = nullptr;
    bool isStream_ = false;  // the output itself is written, as it is
    // The existing file has several names, or its folder may not be
    // written: the image is gathered in the temporary file and copied into
    // the existing one in place.
    bool inPlace_ = false;
    bool failed_ = false;
};
