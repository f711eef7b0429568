// What main's dispatch hands the command routines of the settings: /V to R
// and B, which then read back what they wrote.
#include "command_fixture.h"
#include "progress_lines.h"

#include "../src/driver/dispatch.h"
#include "../src/driver/settings.h"

#include <cstring>

namespace {

class DispatchTest : public CommandTest {
protected:
    void SetUp() override { SetDefaultSettings(); }
    void TearDown() override { SetDefaultSettings(); }
};

// The disk drops every write it is given, so only a read back can tell.
TEST_F(DispatchTest, VerifyReachesRAndB)
{
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 2));
    WriteFileBytes(Path("boot.bsc"), SectorPattern(0, 3));
    for (DWORD sector = 0; sector < 1440; ++sector)
        device.droppedWrites.insert(sector);
    const std::string game = Path("game.dsk");
    const std::string boot = Path("boot.bsc");
    const struct {
        std::vector<const char*> argv;
        std::string verified;  // what the read back prints
    } cases[] = {
        {{"veldisk", "R", game.c_str(), "A:"},
         kVerifyProgress + SectorLines("Can't verify Real disk sector", 0, 1439)
             + DifferLine("the image", SectorRange(0, 1439))},
        {{"veldisk", "B", boot.c_str(), "A:"}, "Can't verify Real disk.\n" + DifferLine("the boot sector file", {0})},
        {{"veldisk", "B", "A:"}, "Can't verify Real disk.\n" + DifferLine("the boot sector file", {0})},
    };
    for (const auto& c : cases) {
        for (bool verify : {false, true}) {
            g_verifyWrites = verify;
            std::strcpy(g_baseBootSectorFile, boot.c_str());
            const bool succeeded =
                Run([&] { return RunCommand(c.argv.data(), static_cast<int>(c.argv.size())); });
            EXPECT_EQ(succeeded, !verify) << c.argv[1] << " " << verify;
            EXPECT_EQ(printed.find(c.verified) != std::string::npos, verify) << c.argv[1] << " " << verify;
        }
    }
}

}  // namespace
