#include "read_image_keeping.h"

#include "image_checksums.h"
#include "../image/output_file.h"
#include "../image/progress_line.h"
#include "rescue_map.h"
#include "sector_account.h"

#include <string>

bool KeepReadImage(OutputFile& file, const char* fileName, const std::vector<BYTE>& image, const SectorReads& reads,
                   const Rescue& rescue)
{
    const std::vector<int> unread = reads.SectorsThat(kSectorUnread);
    PrintUnreadSectors(unread, static_cast<int>(reads.statuses.size()));
    std::string keptAs = fileName;
    bool kept;
    if (!unread.empty() && rescue.mapFile == nullptr && file.ReplacesAFile()) {
        kept = file.CommitBeside(keptAs);
        if (kept)
            PrintMessage("%s is kept as it was; the new image is %s. With /L a later run can fill in what could not "
                         "be read.\n", fileName, keptAs.c_str());
    } else {
        kept = file.Commit();
    }
    if (kept && rescue.mapFile != nullptr)
        kept = SaveRescueMap(rescue.mapFile, reads.statuses, !reads.wentAway);
    if (kept && rescue.hashes)
        PrintImageChecksums(keptAs.c_str(), image);
    if (kept && rescue.identify != nullptr)
        rescue.identify(image);
    return kept;
}
