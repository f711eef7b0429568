// The command routines. Each prints its own progress and failure lines
// and returns whether it succeeded.
#pragma once

#include "../rescue/read_image_keeping.h"
#include "../rescue/rescue_options.h"
#include "../sector/sector_device.h"

class OutputFile;

// V copies the sectors of the media type (-1: the type that the disk's boot
// sector describes, or a whole 720 KB disk).
bool CopyDiskToImage(const char* driveParameter, const char* fileName, int mediaType, const Rescue& rescue = {},
                     DiskFacts* facts = nullptr);
// Loads the hash lists of the file or folder once, for every image that V
// then makes: each ends with its checksums and the lines that name it from
// the lists. Returns false when no list could be read, so that V stops
// before it opens the disk.
bool UseHashLists(const char* listPath, Rescue& rescue);
// I: each image file's checksums and the lines that name it from the hash
// lists of the file or folder. Returns false when a file or every list could
// not be read.
bool IdentifyImages(const char* const files[], int count, const char* listPath);
// C compares the disk with the image, reading the disk a track side at a
// time and writing nothing, each unreadable sector tried again retries more
// times. Returns whether the disk holds the image.
bool CompareDiskWithImage(const char* driveParameter, const char* fileName, int retries);
// With verify, R and B then read back from the disk what they wrote.
bool CopyImageToDisk(const char* fileName, const char* driveParameter, bool verify);
bool WriteBootSectorToDisk(const char* fileName, const char* driveParameter, bool verify);
bool SaveBootSectorToFile(const char* driveParameter, const char* fileName);
// With typeOfDisk, a disk whose boot sector describes a media type gives
// its own type to the new image, in place of mediaType.
bool MakeImageFromDisk(const char* driveParameter, const char* newFileName, int mediaType, bool typeOfDisk);
bool MakeImageFromFile(const char* sourceFileName, const char* newFileName, int mediaType);
// F formats the disk for the media type and writes on it the empty file
// system of a new image, with the first 512 bytes of the file as its boot
// sector; with verify it then reads the whole disk back.
bool FormatDisk(const char* driveParameter, const char* bootSectorFile, int mediaType, bool verify);

// With /D, V, R and F one disk after another, each as the command alone
// does it, with a wait between disks, a closing line and, for V, a log
// beside the images. V names each image from the pattern (box-##.dsk).
// Each returns whether every disk was whole (V) or written (R, F).
bool CopyDisksToImages(const char* driveParameter, const char* imagePattern, int mediaType, const Rescue& rescue);
bool CopyImageToDisks(const char* fileName, const char* driveParameter, bool verify);
bool FormatDisks(const char* driveParameter, const char* bootSectorFile, int mediaType, bool verify);
// A single V that ends with the checksums (/H) also leaves its line in the
// log beside its image.
bool CopyDiskToImageLogged(const char* driveParameter, const char* fileName, int mediaType, const Rescue& rescue);

// Writes sectors 1 onward of a new image from the first 1024 bytes of the
// buffer, then puts the file in place when complete and frees the buffer,
// on every path.
bool WriteNewImageBody(BYTE* buffer, OutputFile& file, int mediaType);
