// The wait between the disks of a box, on a drive that tells its disk: it
// ends once a disk went out and another came in, or once the drive's change
// line says that another came in, however quickly the disks were swapped.
#include "fake_sector_device.h"
#include "../src/box/disk_change_wait.h"

#include <gtest/gtest.h>

namespace {

using P = DiskPresence;

TEST(DiskChangeWait, StartsOnceAnotherDiskIsIn)
{
    // Each ends at its last answer.
    const std::vector<DiskPresence> cases[] = {
        {P::Present, P::Absent, P::Present},
        {P::Present, P::Present, P::Absent, P::Absent, P::Present},
        {P::Absent, P::Present},
        // Swapped between two questions: only the change line tells it.
        {P::Present, P::Changed},
        {P::Absent, P::Changed},
        // A change line that stays set starts nothing until the drive was
        // seen empty.
        {P::Changed, P::Changed, P::Changed, P::Absent, P::Changed},
        // A question that the drive did not answer on the way changes nothing.
        {P::Present, P::Untold, P::Absent, P::Untold, P::Present},
    };
    for (const auto& presences : cases) {
        FakeSectorDevice device;
        device.presences = presences;
        InstalledDevice installed(device);
        bool started = false;
        ::testing::internal::CaptureStderr();
        EXPECT_NO_THROW(started = WaitForNextDisk(0, 2)) << presences.size();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Disk 2: change the disk (Ctrl-C ends)...\n");
        EXPECT_TRUE(started);
        EXPECT_EQ(device.diskQuestions, static_cast<int>(presences.size()));
    }
}

}  // namespace
