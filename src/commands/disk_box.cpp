// /D, a box of disks: V, R and F one disk after another, each as the command
// alone does it, with the wait for the next disk between them and one line
// that sums the run up. V numbers its images from a pattern, refuses a disk
// that it already copied in the run, and logs each disk beside the images.
#include "commands.h"
#include "../box/box_log.h"
#include "../box/box_names.h"
#include "../box/disk_change_wait.h"
#include "../box/image_identity.h"
#include "../image/interruption.h"
#include "../image/media_type.h"
#include "../image/progress_line.h"
#include "../sector/disk_opening.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// An image that V made in the run.
struct BoxImage {
    std::string name;
    int unreadSectors;
    std::string listedAs;
    ImageIdentity identity;
};

const char* Plural(int count) { return count == 1 ? "" : "s"; }

std::string DiskTypeOf(long bytes)
{
    const int mediaType = MediaTypeOfImageSize(bytes);
    return mediaType >= 0 ? kMediaTypes[mediaType].name : "not an MSX disk";
}

// The line of the log of V's image, beside it.
void LogImage(const std::string& logName, const BoxImage& image, BYTE drive)
{
    AppendBoxLog(logName, {image.name, DiskTypeOf(image.identity.bytes), image.identity.bytes / static_cast<long>(kSectorSize),
                           image.unreadSectors, image.identity, DriveNameForUser(drive), image.listedAs});
}

// "5 disks: box-01.dsk to box-05.dsk; 4 whole, 1 with 2 sectors not read
// (box-03.dsk)."
void PrintImagesSummary(const std::vector<BoxImage>& images)
{
    const int count = static_cast<int>(images.size());
    if (count == 0) {
        PrintMessage("0 disks.\n");
        return;
    }
    std::string names = images.front().name;
    if (count > 1)
        names += " to " + images.back().name;
    int unread = 0;
    std::string partNames;
    for (const BoxImage& image : images) {
        if (image.unreadSectors == 0)
            continue;
        unread += image.unreadSectors;
        partNames += (partNames.empty() ? "" : ", ") + image.name;
    }
    const int parts = static_cast<int>(std::count_if(images.begin(), images.end(),
                                                     [](const BoxImage& image) { return image.unreadSectors > 0; }));
    std::string line = std::to_string(count) + " disk" + Plural(count) + ": " + names + "; "
        + std::to_string(count - parts) + " whole";
    if (parts > 0)
        line += ", " + std::to_string(parts) + " with " + std::to_string(unread) + " sector" + Plural(unread)
            + " not read (" + partNames + ")";
    PrintMessage("%s.\n", line.c_str());
}

// "3 disks: 2 written, 1 not (disk 2)."
void PrintWritesSummary(int count, const std::vector<int>& failed, const char* done)
{
    std::string line = std::to_string(count) + " disk" + Plural(count);
    if (count > 0) {
        line += ": " + std::to_string(count - static_cast<int>(failed.size())) + " " + done;
        if (!failed.empty()) {
            line += ", " + std::to_string(failed.size()) + " not (disk";
            for (size_t i = 0; i < failed.size(); ++i)
                line += (i == 0 ? " " : ", ") + std::to_string(failed[i]);
            line += ")";
        }
    }
    PrintMessage("%s.\n", line.c_str());
}

// The end of a run: a stop asked for between disks only ends it.
bool EndRun(bool succeeded)
{
    if (Interrupted())
        ForgetStopRequest();
    return succeeded;
}

// R and F: the same writing, one disk after another. A first disk that is
// not written ends the run, since the drive or the file is what failed.
template <typename WriteDisk>
bool WriteDisks(BYTE drive, const char* done, WriteDisk writeDisk)
{
    std::vector<int> failed;
    int count = 0;
    for (int number = 1; number == 1 || WaitForNextDisk(drive, number); ++number) {
        const bool written = writeDisk();
        if (number == 1 && !written && !Interrupted())
            return false;
        ++count;
        if (!written)
            failed.push_back(number);
        if (Interrupted()) {
            PrintWritesSummary(count, failed, done);
            return false;
        }
    }
    PrintWritesSummary(count, failed, done);
    return EndRun(failed.empty());
}

}  // namespace

bool CopyDisksToImages(const char* driveParameter, const char* imagePattern, int mediaType, const Rescue& rescue)
{
    BYTE drive;
    if (!NameDrive(driveParameter, drive))
        return false;
    const std::string mapPattern = rescue.mapFile != nullptr ? rescue.mapFile : "";
    const std::string logName = LogNameOf(imagePattern);
    std::vector<BoxImage> images;
    bool allWhole = true;
    bool lastFailed = false;  // the disk in hand made no image
    int number = FirstFreeNumber(imagePattern, mapPattern);
    for (bool first = true; first || WaitForNextDisk(drive, number); first = false) {
        const std::string name = NumberedName(imagePattern, number);
        const std::string map = mapPattern.empty() ? "" : NumberedName(mapPattern, number);
        Rescue disk = rescue;
        disk.mapFile = map.empty() ? nullptr : map.c_str();
        DiskFacts facts;
        const bool whole = CopyDiskToImage(driveParameter, name.c_str(), mediaType, disk, &facts);
        BoxImage image{name, facts.unreadSectors, facts.listedAs, {}};
        if (facts.unreadSectors < 0 || !IdentifyImage(name, image.identity)) {
            if (first && !Interrupted())
                return false;
            lastFailed = true;
        } else if (const auto same = std::find_if(images.begin(), images.end(),
                                                  [&](const BoxImage& made) { return made.identity == image.identity; });
                   same != images.end()) {
            std::remove(name.c_str());
            if (!map.empty())
                std::remove(map.c_str());
            PrintMessage("This is the disk of %s again; change the disk.\n", same->name.c_str());
        } else {
            images.push_back(image);
            LogImage(logName, image, drive);
            allWhole = allWhole && whole;
            lastFailed = false;
            ++number;
        }
        if (Interrupted()) {
            PrintImagesSummary(images);
            return false;
        }
    }
    PrintImagesSummary(images);
    return EndRun(allWhole && !lastFailed);
}

bool CopyImageToDisks(const char* fileName, const char* driveParameter, bool verify)
{
    BYTE drive;
    if (!NameDrive(driveParameter, drive))
        return false;
    return WriteDisks(drive, "written", [&] { return CopyImageToDisk(fileName, driveParameter, verify); });
}

bool FormatDisks(const char* driveParameter, const char* bootSectorFile, int mediaType, bool verify)
{
    BYTE drive;
    if (!NameDrive(driveParameter, drive))
        return false;
    return WriteDisks(drive, "formatted",
                      [&] { return FormatDisk(driveParameter, bootSectorFile, mediaType, verify); });
}

// An image with sectors not read that would replace a file without a map is
// kept beside it under another name: the file named is not the new image.
bool CopyDiskToImageLogged(const char* driveParameter, const char* fileName, int mediaType, const Rescue& rescue)
{
    const bool replaces = NameExists(fileName);
    DiskFacts facts;
    const bool whole = CopyDiskToImage(driveParameter, fileName, mediaType, rescue, &facts);
    const bool keptBeside = replaces && facts.unreadSectors > 0 && rescue.mapFile == nullptr;
    BoxImage image{fileName, facts.unreadSectors, facts.listedAs, {}};
    BYTE drive;
    if (facts.unreadSectors >= 0 && !keptBeside && NameDrive(driveParameter, drive)
        && IdentifyImage(fileName, image.identity))
        LogImage(LogNameOf(fileName), image, drive);
    return whole;
}
