// Tests of the disk commands on drives backed by image files.
#pragma once

#include "e2e_fixture.h"
#include "../progress_lines.h"

#include <string>

inline std::string ReadFailures(uint32_t first, uint32_t last)
{
    return SectorLines("Can't read Real disk sector", first, last);
}

inline std::string WriteFailures(uint32_t first, uint32_t last)
{
    return SectorLines("Can't write Real disk sector", first, last);
}

// What a command prints when the disk did not open, with the reason line.
inline std::string OpenFailure(const std::string& reason)
{
    return "Can't open Real disk.\n" + reason + "\n";
}

class DriveTest : public EndToEndTest {
protected:
    // Backs the letter with an image of that many patterned sectors.
    std::string BackImage(char letter, uint32_t sectors, uint32_t seed)
    {
        const std::string image = Path(std::string("drive-") + letter + ".img");
        WriteFileBytes(image, DiskPattern(sectors, seed));
        runner.BackDrive(letter, image);
        return image;
    }
};
