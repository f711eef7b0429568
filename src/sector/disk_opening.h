// What every disk command does first: name the drive, open it, allocate the
// sector buffer.
#pragma once

#include "sector_device.h"

// Two track sides: the sectors moved, and as many read back to compare.
constexpr size_t kSectorBufferSize = 2 * kTrackSectors * kSectorSize;

// What DriveIndexFromParameter gives a parameter that names no drive.
constexpr BYTE kNotADrive = 0xFF;

// Whether a parameter is a letter form of a drive: A, a:, A:\ or a:/ (a
// letter, then optionally a colon, then optionally one separator).
bool IsLetterForm(const char* parameter);

// The drive index of a drive parameter. A letter form (A, a:, A:\ or a:/)
// gives the letter's place in the alphabet counted from A = 0. Where the
// platform names drives by path (Linux), a path is the drive it names, with
// the index the platform binds to it. Anything else names no drive, so that
// a file name typed where the drive belongs never writes one.
BYTE DriveIndexFromParameter(const char* driveParameter);

// The drive index of a command's drive parameter, into drive. A parameter
// that names no drive is refused with a line that says how drives are
// named, before any disk is opened.
bool NameDrive(const char* driveParameter, BYTE& drive);

// Opens the drive into g_diskHandle for reading and writing, numbered as the
// media geometry set for the command, if any; a drive that may only be read
// (a read-only medium, image or permission) opens for reading alone where
// readingWillDo. On failure prints the message with a line that says why
// (and one that says the drive may only be read, where that is why) and
// returns false.
bool OpenDisk(BYTE drive, bool readingWillDo);

// Numbers the disk open in g_diskHandle from then on as one of that many
// heads and sectors per track: for the single-sided and the 8-sector media
// types. Every drive numbers a 720 KB and a 1.44 MB disk as they are.
void SetDiskGeometry(BYTE drive, DWORD heads, DWORD sectorsPerTrack);

// Opens the drive into g_diskHandle as OpenDisk does, numbered as a whole
// 720 KB disk, and allocates the zero-filled sector buffer, which the caller
// frees. On failure prints the message, releases what it took and returns
// null.
BYTE* OpenDiskForCommand(BYTE drive, bool readingWillDo);

// The opening sequence of a command that writes the disk (R, B, F): the
// drive named, into drive, then OpenDiskForCommand for writing. Returns the sector
// buffer, or null after the message.
BYTE* NameAndOpenDisk(const char* driveParameter, BYTE& drive);

// The release of a command that stops before its work is done: the sector
// buffer, then the disk.
void FreeBufferAndCloseDisk(BYTE* buffer);

// Closes the disk that a command wrote. When what the system held of it
// could not be written out, prints "Can't flush Real disk." and returns
// false: the disk lacks what the command wrote.
bool CloseWrittenDisk();
