// /D on drives that tell their disk changes, in a guest under QEMU: the
// host takes the disk out and puts the next one in through QEMU's monitor
// when the guest says it waits, and V starts by itself with no input at
// all, on the kernel's floppy driver and on a removable SCSI disk (what a
// USB floppy drive is to Linux).
#include "guest_machine.h"
#include "../program_texts.h"
#include "../progress_lines.h"
#include "../requirements.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Runs a box of V on the drive in the guest, its stderr reported line by
// line as it comes, so that the host sees the waits; the guest ends the run
// with Ctrl-C once the fourth disk is awaited.
std::string BoxSteps(const std::string& name, const std::string& drive)
{
    return "( veldisk V " + drive + " box-" + name + "-##.dsk /D </dev/null; echo \"VLDK-STATUS " + name +
           " $?\" ) 2>&1 | while IFS= read -r line; do\n"
           "  case \"$line\" in\n"
           "    VLDK-*) echo \"$line\" ;;\n"
           "    *) echo \"VLDK-ERR " + name + " $line\"\n"
           "       case \"$line\" in *\"Disk 4: change\"*) kill -INT $(pidof veldisk) ;; esac ;;\n"
           "  esac\n"
           "done\n";
}

std::string ChangePrompt(int number)
{
    return "Disk " + std::to_string(number) + ": change the disk (Ctrl-C ends)...\n";
}

TEST(DiskChangeTest, VStartsByItselfWhenTheDiskIsChanged)
{
    RequireAvailable(GuestUnavailable());
    if (::testing::Test::IsSkipped())
        return;
    TempDir dir;
    GuestBoot guest;
    const struct {
        std::string name;
        std::string drive;
        std::string monitorDevice;
    } drives[] = {{"fd", "A:", "floppy0"}, {"sd", "/dev/sda", "h0"}};
    guest.floppy = dir / "fd-1.img";
    guest.scsiDisk = dir / "sd-1.img";
    guest.scsiRemovable = true;
    guest.moduleOptions = {{"scsi_debug", "add_host=0"}};
    guest.steps = "wait_for /dev/sda\n";
    for (const auto& drive : drives) {
        for (int disk = 1; disk <= 3; ++disk) {
            const std::string image = drive.name + "-" + std::to_string(disk) + ".img";
            const Bytes bytes = DiskPattern(1440, disk + (drive.name == "sd" ? 10 : 0));
            WriteFileBytes(dir / image, bytes);
            guest.files["data/" + image] = bytes;
            if (disk > 1)
                guest.monitor.push_back({"VLDK-ERR " + drive.name + " Disk " + std::to_string(disk) + ": change",
                                         {"eject -f " + drive.monitorDevice,
                                          "change " + drive.monitorDevice + " " + (dir / image) + " raw"}});
        }
        guest.steps += BoxSteps(drive.name, drive.drive);
        for (int disk = 1; disk <= 3; ++disk)
            guest.steps += "compare " + drive.name + std::to_string(disk) + " box-" + drive.name + "-0"
                + std::to_string(disk) + ".dsk /data/" + drive.name + "-" + std::to_string(disk) + ".img\n";
    }
    GuestRun run = BootGuest(guest);
    std::cout << "The boot took " << run.seconds << " s, with " << GuestKernelPackage() << ".\n";
    EXPECT_TRUE(run.finished) << run.console;
    EXPECT_EQ(run.failures, std::vector<std::string>{});
    for (const auto& drive : drives) {
        const auto step = run.steps.find(drive.name);
        ASSERT_NE(step, run.steps.end()) << drive.name << " did not run\n" << run.console;
        EXPECT_EQ(step->second.err, kBanner + DefaultFileLine("default.bsc") + kVProgress + ChangePrompt(2)
                                        + kVProgress + ChangePrompt(3) + kVProgress + ChangePrompt(4) + "3 disks: box-"
                                        + drive.name + "-01.dsk to box-" + drive.name + "-03.dsk; 3 whole.\n")
            << drive.name;
        EXPECT_EQ(step->second.status, 0) << drive.name;
        for (int disk = 1; disk <= 3; ++disk)
            EXPECT_EQ(run.files[drive.name + std::to_string(disk)], "same") << drive.name << disk;
    }
}

}  // namespace
