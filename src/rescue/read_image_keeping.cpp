#include "read_image_keeping.h"

#include "../image/image_files.h"
#include "../image/output_file.h"
#include "../image/progress_line.h"
#include "rescue_map.h"
#include "sector_account.h"

#include <algorithm>
#include <string>

namespace {

// The map's name without /L: the image's with ".map" for its extension.
std::string MapNameBeside(const std::string& imageName) { return WithoutExtension(imageName) + ".map"; }

// A word of the command line as the user types it: in quotes when it holds
// a space.
std::string Typed(const std::string& word)
{
    return word.find_first_of(" \t") == std::string::npos ? word : "\"" + word + "\"";
}

// "A later run reads what is missing: veldisk V A: game.dsk /Lgame.map /R3"
void PrintLaterCommand(const RescueFiles& files, const std::string& image, const std::string& map,
                       const Rescue& rescue)
{
    std::string command = "veldisk V " + Typed(files.driveParameter) + " " + Typed(image) + " " + Typed("/L" + map);
    if (rescue.retries > 0)
        command += " /R" + std::to_string(rescue.retries);
    PrintMessage("A later run reads what is missing: %s\n", command.c_str());
}

// A map that may not take the place of the file /L names: the image may not
// either, or the two would disagree.
bool ReportMapNotReplaceable(const OutputFile& map)
{
    PrintMessage("Can't put the new map file in place of %s.\n", map.Name());
    PrintFileFailure(map.Name());
    return false;
}

// The map written afresh beside the image kept under a free name, in the
// image's folder, where the image could be written.
bool KeepMapBeside(const std::string& text, const std::string& imageName, std::string& mapName)
{
    const std::string wanted = MapNameBeside(imageName);
    OutputFile beside(wanted.c_str(), "map file");
    return beside.Open() && beside.Write(text.data(), text.size())
        && beside.CommitUnderFreeName(wanted, true, mapName);
}

// The lines that tell what the kept image is: its checksums, and the names
// that the hash lists give it; and the same for a log.
void DescribeKeptImage(RescueFiles& files, const std::string& imageName, const Rescue& rescue,
                       const SectorReads& reads)
{
    if (rescue.hashes)
        files.checksums.Print(imageName.c_str());
    files.facts.unreadSectors = static_cast<int>(reads.statuses.size() - reads.SectorsThat(kSectorRead).size());
    if (rescue.identify != nullptr)
        files.facts.listedAs = rescue.identify(imageName.c_str());
}

}  // namespace

bool KeepReadImage(RescueFiles& files, const SectorReads& reads, const Rescue& rescue, int stoppedAt)
{
    const std::vector<int> unread = reads.SectorsThat(kSectorUnread);
    PrintUnreadSectors(unread, static_cast<int>(reads.statuses.size()));
    OutputFile& image = files.image;
    const bool mapNamed = rescue.mapFile != nullptr;
    if (!image.Complete())
        return false;
    std::string imageName = image.Name();
    if (!mapNamed && (unread.empty() || image.IsStream())) {
        if (!image.Commit())
            return false;
        DescribeKeptImage(files, imageName, rescue, reads);
        return true;
    }
    const std::string text = RescueMapText(reads.statuses, !reads.wentAway && stoppedAt < 0);
    // Without /L the map is made beside the image, in a folder that took
    // the image's temporary file, and replaces nothing.
    const std::string nameBeside = MapNameBeside(imageName);
    OutputFile mapBeside(nameBeside.c_str(), "map file");
    OutputFile& map = mapNamed ? files.map : mapBeside;
    const bool mapWritten = (mapNamed || mapBeside.Open()) && map.Write(text.data(), text.size()) && map.Complete();
    const bool together = mapWritten && (!mapNamed || map.SetAsideReplaced() || ReportMapNotReplaceable(map));
    // Without /L an existing image may be the better copy: it stays.
    const bool besideOld = !mapNamed && image.ReplacesAFile();
    const bool inPlace = together && !besideOld;
    std::string mapName = map.Name();
    if (inPlace) {
        if (!image.Commit() || !(mapNamed ? map.Commit() : map.CommitUnderFreeName(nameBeside, true, mapName)))
            return false;
        map.DropReplaced();
    } else {
        if (!image.CommitBeside(imageName))
            return false;
        if (!KeepMapBeside(text, imageName, mapName)) {
            PrintMessage("The new image is %s; its map could not be written.\n", imageName.c_str());
            return false;
        }
        if (besideOld)
            PrintMessage("%s is kept as it was; the new image is %s and its map %s.\n", image.Name(),
                         imageName.c_str(), mapName.c_str());
        else
            PrintMessage("Nothing was replaced; the new image is %s and its map %s.\n", imageName.c_str(),
                         mapName.c_str());
    }
    DescribeKeptImage(files, imageName, rescue, reads);
    // The same command goes on where the names are those it gave.
    if (stoppedAt >= 0 && inPlace && mapNamed) {
        PrintMessage("Interrupted at sector %d. %s and %s keep what was read; run the same command again to go "
                     "on.\n", stoppedAt, imageName.c_str(), mapName.c_str());
        return true;
    }
    if (stoppedAt >= 0)
        PrintMessage("Interrupted at sector %d.\n", stoppedAt);
    if (std::count(reads.statuses.begin(), reads.statuses.end(), kSectorRead)
        != static_cast<long>(reads.statuses.size()))
        PrintLaterCommand(files, imageName, mapName, rescue);
    return inPlace;
}
