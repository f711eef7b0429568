// What a handle of the Linux layer stands for: an open block device, image
// file or other file, and what the layer knows of it. Every handle that
// CreateFileA gave out and CloseHandle has not taken back is registered.
#pragma once

#include "posix_windows.h"

#include <string>
#include <vector>

#include <sys/types.h>

// Two pages, aligned to the first: a track side of 4,608 bytes in one
// O_DIRECT transfer, which needs memory aligned to the device's blocks.
constexpr size_t kBounceAlignment = 4096;
constexpr size_t kBounceSize = 2 * kBounceAlignment;

struct DriveHandle {
    std::string path;
    int fd = -1;
    bool blockDevice = false;
    bool writable = false;
    // Why a disk that opened for reading only refuses writes:
    // ERROR_WRITE_PROTECT for the disk's tab or a read-only device,
    // ERROR_ACCESS_DENIED where the user lacks the permission.
    DWORD writeRefusal = ERROR_WRITE_PROTECT;
    bool locked = false;
    // The loop devices over an image file, held exclusively while it is locked.
    std::vector<int> heldLoops;
    bool written = false;  // since the last dismount
    bool geometrySet = false;  // the floppy driver's format, cleared on close
    // The heads of the disk that the command works with, as SetDriveGeometry
    // was told: what a format lays out, where the drive cannot be told.
    DWORD mediaHeads = 2;
    bool formatBegun = false;  // the floppy driver's, ended by the flush
    // How a format that fills the drive numbers its tracks: sides and
    // sectors per track.
    DWORD fillHeads = 0;
    DWORD fillSectors = 0;
    // A format of a SCSI drive since the last flush, and of how many blocks.
    uint32_t formattedBlocks = 0;
    off_t position = 0;  // -1 after a failed seek
    off_t imageSize = 0;  // image file: the size of the disk it stands for
    void* bounce = nullptr;
};

// A new handle, registered.
DriveHandle* RegisterDrive(const std::string& path);

// The registered handle, or null for any other value.
DriveHandle* FindDrive(HANDLE handle);

// The file descriptor of a stream's handle (StreamHandle), or -1 for any
// other value. Such a handle is the descriptor plus one, as those of the
// standard streams, so that none is null and none is a registered drive.
int StreamDescriptor(HANDLE handle);

// Lets go of the loop devices held over an image file.
void ReleaseLoopDevices(DriveHandle* drive);

// Closes what the handle holds and forgets it; a floppy drive's format set
// for the command is cleared, so that the next user gets autodetection.
void ReleaseDrive(DriveHandle* drive);
