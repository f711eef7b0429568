// The disk commands on Linux's own block drivers, in a guest under QEMU: the
// floppy driver over QEMU's floppy controller, and a SCSI disk made by
// scsi_debug, which is what a USB floppy drive is to Linux, with sectors
// that fail with medium errors.
#include "guest_machine.h"
#include "../image_layout.h"
#include "../program_texts.h"
#include "../progress_lines.h"
#include "../requirements.h"
#include "../../src/image/media_type.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace {

constexpr uint32_t kDataStart = 14;  // the first data sector of a 720 KB disk
constexpr uint32_t kBadSectors[] = {100, 101};

class RealDriverTest : public ::testing::Test {
protected:
    void SetUp() override { RequireAvailable(GuestUnavailable()); }

    // Boots with the floppy drive holding the disk given, and shows the
    // guest's reports on the console, the boot's time and the kernel.
    GuestRun Boot(GuestBoot& boot, const Bytes& floppy)
    {
        boot.floppy = dir / "floppy.img";
        WriteFileBytes(boot.floppy, floppy);
        const GuestRun run = BootGuest(boot);
        std::cout << "Guest console, the lines for the host:\n";
        for (size_t at = 0, end; (end = run.console.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = run.console.substr(at, end - at);
            const size_t report = line.find("VLDK-");
            if (report != std::string::npos)
                std::cout << "  " << line.substr(report) << "\n";
            else if (line.find("reboot:") != std::string::npos)
                std::cout << "  " << line << "\n";
        }
        std::cout << "The boot took " << run.seconds << " s, with " << GuestKernelPackage() << ".\n";
        EXPECT_TRUE(run.finished) << run.console;
        EXPECT_EQ(run.failures, std::vector<std::string>{});
        return run;
    }

    static void ExpectStep(const GuestRun& run, const std::string& name, int status, const std::string& err)
    {
        const auto step = run.steps.find(name);
        ASSERT_NE(step, run.steps.end()) << "step " << name << " did not run";
        EXPECT_EQ(step->second.status, status) << "step " << name;
        EXPECT_EQ(step->second.err, err) << "step " << name;
    }

    static void ExpectFile(const GuestRun& run, const std::string& name, const std::string& verdict)
    {
        const auto file = run.files.find(name);
        ASSERT_NE(file, run.files.end()) << "file " << name << " was not compared";
        EXPECT_EQ(file->second, verdict) << "file " << name;
    }

    static std::string Start() { return kBanner + DefaultFileLine("default.bsc"); }

    TempDir dir;
};

// A 720 KB disk that the vfat driver mounts, with patterned data sectors.
Bytes FatDisk()
{
    Bytes disk = ExpectedNewImage(ReadFileBytes(VELDISK_SOURCE_DIR "/default.bsc"), kNewImageLayouts[0]);
    for (uint32_t sector = kDataStart; sector < 1440; ++sector) {
        const Bytes data = SectorPattern(sector, 5);
        std::copy(data.begin(), data.end(), disk.begin() + sector * 512);
    }
    return disk;
}

Bytes WithSector(Bytes disk, uint32_t sector, const Bytes& data)
{
    std::copy(data.begin(), data.end(), disk.begin() + sector * 512);
    return disk;
}

TEST_F(RealDriverTest, FloppyDrive)
{
    const Bytes disk = FatDisk();
    const Bytes game = DiskPattern(1440, 2);
    const Bytes boot = SectorPattern(0, 9);
    GuestBoot guest;
    guest.files = {{"data/disk.dsk", disk}, {"data/game.dsk", game}, {"data/boot.bsc", boot},
                   {"expect/game.bsc", SectorOf(game, 0)}};
    guest.steps =
        "step v veldisk V A: v.dsk\n"
        "compare v v.dsk /data/disk.dsk\n"
        "step mount mount -t vfat /dev/fd0 /mnt\n"
        "step v-mounted veldisk V A: mounted.dsk\n"
        "compare v-mounted mounted.dsk /data/disk.dsk\n"
        "step umount umount /mnt\n"
        "step v-unmounted veldisk V A: unmounted.dsk\n"
        "compare v-unmounted unmounted.dsk /data/disk.dsk\n";
    // M makes the image of the disk's type from its boot sector, and refuses
    // a /M of another type.
    guest.files["expect/m.dsk"] = ExpectedNewImage(SectorOf(disk, 0), kNewImageLayouts[0]);
    guest.steps += "step m veldisk M A: m.dsk\n"
                   "compare m m.dsk /expect/m.dsk\n"
                   "step m19 veldisk M A: m19.dsk /M19\n"
                   "compare m19 m19.dsk /expect/m.dsk\n";
    // The guest powers off right after B, with no sync: what R and B wrote
    // must be on the disk already. R reads back what it wrote from the
    // medium, past the floppy driver's own track buffer.
    guest.steps +=
        "step r veldisk R /data/game.dsk A: /V\n"
        "step s veldisk S A: s.bsc\n"
        "compare s s.bsc /expect/game.bsc\n"
        "step b veldisk B /data/boot.bsc A:\n";
    const GuestRun run = Boot(guest, disk);

    ExpectStep(run, "v", 0, Start() + kVProgress);
    ExpectFile(run, "v", "same");
    ExpectStep(run, "mount", 0, "");
    ExpectStep(run, "v-mounted", 2, Start() + "Can't open Real disk.\n/dev/fd0: mounted; unmount it first\n");
    ExpectFile(run, "v-mounted", "missing");
    ExpectStep(run, "umount", 0, "");
    ExpectStep(run, "v-unmounted", 0, Start() + kVProgress);
    ExpectFile(run, "v-unmounted", "same");
    ExpectStep(run, "m", 0, Start() + MediaTypeLine(0) + kMProgress);
    ExpectFile(run, "m", "same");
    ExpectStep(run, "m19", 2,
               Start() + MediaTypeLine(2) + kMProgress + MediaMismatchLine(SectorOf(disk, 0), 2)
                   + "N makes that type from its installed boot sector: veldisk N m19.dsk /M19\n");
    ExpectFile(run, "m19", "missing");
    ExpectStep(run, "r", 0, Start() + kRProgress + kVerifyProgress);
    ExpectStep(run, "s", 0, Start() + kSProgress);
    ExpectFile(run, "s", "same");
    ExpectStep(run, "b", 0, Start() + kBProgress);
    EXPECT_TRUE(ReadFileBytes(dir / "floppy.img") == WithSector(game, 0, boot))
        << "the floppy holds what R and then B wrote";
}

// A single-sided disk (1DD, 9 sectors per track) in a 3.5" drive: the floppy
// driver takes it for a double-sided one by itself, and reads its second
// sides without an error, with bytes that are not the disk's. V and R tell it
// the disk's format from the boot sector and the image's size.
TEST_F(RealDriverTest, SingleSidedFloppy)
{
    const Bytes disk = DiskOfMediaType(2, 3);
    const Bytes game = DiskOfMediaType(2, 4);
    GuestBoot guest;
    guest.floppyDriveType = "144";
    guest.files = {{"data/disk.dsk", disk}, {"data/game.dsk", game}};
    guest.steps =
        "step v veldisk V A: v.dsk\n"
        "compare v v.dsk /data/disk.dsk\n"
        "step r veldisk R /data/game.dsk A: /V\n"
        "step v-again veldisk V /dev/fd0 again.dsk\n"
        "compare v-again again.dsk /data/game.dsk\n";
    const GuestRun run = Boot(guest, disk);

    const std::string disk1dd = "The disk is 1DD, 9 sectors per track: 720 sectors.\n";
    ExpectStep(run, "v", 0, Start() + disk1dd + kVProgress);
    ExpectFile(run, "v", "same");
    ExpectStep(run, "r", 0, Start() + "The image is 1DD, 9 sectors per track: 720 sectors.\n" + kRProgress + kVerifyProgress);
    ExpectStep(run, "v-again", 0, Start() + disk1dd + kVProgress);
    ExpectFile(run, "v-again", "same");
    EXPECT_TRUE(ReadFileBytes(dir / "floppy.img") == game) << "the floppy holds the image R wrote";
}

// F on the floppy driver, whose commands QEMU's controller takes: a blank
// disk of each kind becomes an empty MSX disk that every sector of reads.
// QEMU leaves the bytes of the data sectors as they were (zeros here), so
// the disk that V reads is exactly N's image of the type; mtools and
// fsck.fat take it.
TEST_F(RealDriverTest, FormatOnTheFloppyDriver)
{
    for (int mediaType : {0, 2}) {
        const NewImageLayout& layout = kNewImageLayouts[mediaType];
        const Bytes boot = ReadFileBytes(ShippedBootSectorFile(mediaType));
        const Bytes expected = ExpectedNewImage(boot, layout);
        GuestBoot guest;
        if (mediaType == 2)
            guest.floppyDriveType = "144";
        guest.files = {{"data/boot.bsc", boot}, {"data/expected.dsk", expected}};
        guest.steps = "step f veldisk F A: /B/data/boot.bsc /M" + std::string(kMediaTypes[mediaType].optionCode) + " /V\n"
                      "step v veldisk V /dev/fd0 v.dsk\n"
                      "compare v v.dsk /data/expected.dsk\n";
        const GuestRun run = Boot(guest, Bytes(layout.fileLength, 0));

        const std::string start = kBanner + DefaultFileLine("/data/boot.bsc");
        ExpectStep(run, "f", 0, start + FormatLine(kMediaTypes[mediaType].name) + kFVerifyProgress);
        const std::string typeLine = mediaType == 0 ? "" : "The disk is 1DD, 9 sectors per track: 720 sectors.\n";
        ExpectStep(run, "v", 0, Start() + typeLine + kVProgress);
        ExpectFile(run, "v", "same");
        EXPECT_TRUE(ReadFileBytes(dir / "floppy.img") == expected);
        const std::string image = "'" + dir / "floppy.img" + "'";
        if (std::system("command -v mdir >/dev/null && command -v fsck.fat >/dev/null") == 0) {
            EXPECT_EQ(std::system(("mdir -i " + image + " :: >/dev/null").c_str()), 0) << mediaType;
            EXPECT_EQ(std::system(("fsck.fat -n " + image + " >/dev/null").c_str()), 0) << mediaType;
        } else {
            std::cout << "No mtools or fsck.fat here: the formatted disk was not shown to them.\n";
        }
    }
}

// Ctrl-C while F formats a disk in the floppy driver, sent once the
// driver's interrupts show a track side in the middle of the disk: the
// floppy driver gives up a format that a signal interrupts, but the track
// side in hand is formatted whole (no "Interrupted system call"), F says
// where it stopped and what the disk holds, and V then reads the disk.
TEST_F(RealDriverTest, InterruptedFormatOnTheFloppyDriver)
{
    GuestBoot guest;
    guest.files = {{"data/boot.bsc", ReadFileBytes(ShippedBootSectorFile(0))}, {"data/expected.dsk", Bytes(737280, 0)}};
    guest.steps = "interrupts() { awk '/floppy/ { print $2 }' /proc/interrupts; }\n"
                  "veldisk F A: /B/data/boot.bsc 2>/tmp/err &\n"
                  "pid=$!\n"
                  "while kill -0 $pid 2>/dev/null && [ $(interrupts) -lt 120 ]; do sleep 0.05; done\n"
                  "kill -INT $pid\n"
                  "wait $pid\n"
                  "echo \"VLDK-STATUS f $?\"\n"
                  "while IFS= read -r line; do echo \"VLDK-ERR f $line\"; done </tmp/err\n"
                  "step v veldisk V /dev/fd0 v.dsk\n"
                  "compare v v.dsk /data/expected.dsk\n";
    const GuestRun run = Boot(guest, Bytes(737280, 0));

    const auto f = run.steps.find("f");
    ASSERT_NE(f, run.steps.end());
    EXPECT_EQ(f->second.status, 130) << f->second.err;
    const std::string start = kBanner + DefaultFileLine("/data/boot.bsc") + FormatLine("2DD, 9 sectors per track");
    const std::string marker = "Interrupted at sector ";
    ASSERT_EQ(f->second.err.compare(0, start.size() + marker.size(), start + marker), 0) << f->second.err;
    const int sector = std::stoi(f->second.err.substr(start.size() + marker.size()));
    EXPECT_GT(sector, 0);
    EXPECT_LT(sector, 1440);
    EXPECT_EQ(sector % 9, 0) << "a format stops between two track sides";
    EXPECT_EQ(f->second.err, start + marker + std::to_string(sector) + ".\nOnly sectors 0 to "
                                 + std::to_string(sector - 1) + " of the disk are formatted; format it again.\n");
    ExpectStep(run, "v", 0, Start() + kVProgress);
    ExpectFile(run, "v", "same");
}

// F through SG_IO on a SCSI disk of floppy size, which takes the UFI FORMAT
// UNIT of each track side and keeps its bytes: the file system is written
// and reads back. A single-sided format is refused before any track side,
// as a USB floppy drive cannot make one. A disk of 1.44 MB is formatted at
// 720 KB too, and the drive is reset afterwards so that the kernel reads its
// capacity again (QEMU's disk keeps its own): nothing of that disturbs the
// reading back, nor V.
TEST_F(RealDriverTest, FormatOnAScsiDisk)
{
    const Bytes boot = ReadFileBytes(ShippedBootSectorFile(0));
    const Bytes expected = ExpectedNewImage(boot, kNewImageLayouts[0]);
    for (size_t size : {737280, 1474560}) {
        GuestBoot guest;
        guest.scsiDisk = dir / "scsi.img";
        guest.scsiRemovable = true;
        WriteFileBytes(guest.scsiDisk, Bytes(size, 0));
        guest.moduleOptions = {{"scsi_debug", "add_host=0"}};
        guest.files = {{"data/boot.bsc", boot}, {"data/1dd9.bsc", ReadFileBytes(ShippedBootSectorFile(2))},
                       {"data/expected.dsk", expected}};
        guest.steps =
            "wait_for /dev/sda\n"
            "step f-1dd veldisk F /dev/sda /B/data/1dd9.bsc /M19\n"
            "step f veldisk F /dev/sda /B/data/boot.bsc /V\n"
            "step v veldisk V /dev/sda v.dsk\n"
            "compare v v.dsk /data/expected.dsk\n";
        const GuestRun run = Boot(guest, Bytes(737280, 0));

        ExpectStep(run, "f-1dd", 2,
                   kBanner + DefaultFileLine("/data/1dd9.bsc") + FormatLine("1DD, 9 sectors per track")
                       + "Can't format Real disk track 0 side 0\n"
                         "The drive can't format a disk as 1DD, 9 sectors per track.\n"
                         "/dev/sda: a USB floppy drive formats double-sided disks only\n");
        ExpectStep(run, "f", 0,
                   kBanner + DefaultFileLine("/data/boot.bsc") + FormatLine("2DD, 9 sectors per track") + kFVerifyProgress);
        ExpectStep(run, "v", 0, Start() + kVProgress);
        ExpectFile(run, "v", "same");
        Bytes onDisk = ReadFileBytes(guest.scsiDisk);
        EXPECT_EQ(onDisk.size(), size);
        onDisk.resize(expected.size());
        EXPECT_TRUE(onDisk == expected) << size;
    }
}

// A hard disk is never a drive: not its small first partition (where a GPT
// puts the BIOS boot partition), nor a fixed disk of a floppy's size. R, B
// and F are refused before anything is sent to the disk, and its image
// stays byte for byte as it was.
TEST_F(RealDriverTest, AHardDiskIsNoDrive)
{
    if (std::system("command -v sfdisk >/dev/null") != 0) {
        RequireAvailable("no sfdisk here (package fdisk)");
        return;
    }
    const Bytes game = DiskPattern(1440, 4);
    const Bytes boot = ReadFileBytes(ShippedBootSectorFile(0));
    const Bytes boot1dd = ReadFileBytes(ShippedBootSectorFile(2));
    const std::string hardDisk = dir / "hard.img";
    WriteFileBytes(hardDisk, Bytes(20 * 1024 * 1024, 0x5A));
    ASSERT_EQ(std::system(("printf 'label: gpt\nstart=2048, size=2048\nstart=4096\n' | sfdisk -q '" + hardDisk
                           + "' >/dev/null")
                              .c_str()),
              0);
    const std::string floppySize = dir / "fixed.img";
    WriteFileBytes(floppySize, Bytes(737280, 0x5A));
    const struct {
        std::string image;
        std::string drive;
        std::string why;
    } disks[] = {{hardDisk, "/dev/sda1", "/dev/sda1: a partition of a hard disk, not a floppy drive"},
                 {floppySize, "/dev/sda", "/dev/sda: a fixed disk, not a floppy drive"}};
    for (const auto& disk : disks) {
        const Bytes before = ReadFileBytes(disk.image);
        GuestBoot guest;
        guest.scsiDisk = disk.image;
        guest.moduleOptions = {{"scsi_debug", "add_host=0"}};
        guest.files = {{"data/game.dsk", game}, {"data/boot.bsc", boot}, {"data/1dd9.bsc", boot1dd}};
        guest.steps = "wait_for " + disk.drive + "\n"
                      "step r veldisk R /data/game.dsk " + disk.drive + "\n"
                      "step b veldisk B /data/boot.bsc " + disk.drive + "\n"
                      "step f veldisk F " + disk.drive + " /B/data/boot.bsc\n"
                      "step f19 veldisk F " + disk.drive + " /M19 /B/data/1dd9.bsc\n";
        const GuestRun run = Boot(guest, Bytes(737280, 0));

        const std::string refused = "Can't open Real disk.\n" + disk.why + "\n";
        ExpectStep(run, "r", 2, Start() + refused);
        ExpectStep(run, "b", 2, Start() + refused);
        ExpectStep(run, "f", 2, kBanner + DefaultFileLine("/data/boot.bsc") + refused);
        ExpectStep(run, "f19", 2, kBanner + DefaultFileLine("/data/1dd9.bsc") + refused);
        EXPECT_TRUE(ReadFileBytes(disk.image) == before) << disk.drive << ": the disk is as it was";
    }
}

// The floppy driver refuses write access to a write-protected disk, so the
// disk opens for reading only: V images it, named by its path, R and B stop
// at their first write, and F at its first track side.
TEST_F(RealDriverTest, WriteProtectedFloppy)
{
    const Bytes disk = DiskPattern(1440, 3);
    GuestBoot guest;
    guest.floppyReadOnly = true;
    guest.files = {{"data/disk.dsk", disk}, {"data/game.dsk", DiskPattern(1440, 4)},
                   {"data/boot.bsc", SectorPattern(0, 9)}, {"data/default.bsc", ReadFileBytes(ShippedBootSectorFile(0))}};
    guest.steps =
        "step v veldisk V /dev/fd0 v.dsk\n"
        "compare v v.dsk /data/disk.dsk\n"
        "step r veldisk R /data/game.dsk /dev/fd0\n"
        "step b veldisk B /data/boot.bsc A:\n"
        "step f veldisk F A: /B/data/default.bsc\n";
    const GuestRun run = Boot(guest, disk);

    ExpectStep(run, "v", 0, Start() + kVProgress);
    ExpectFile(run, "v", "same");
    const std::string writeProtected = "The disk is write-protected.\n";
    ExpectStep(run, "r", 2, Start() + kRProgress + "Can't write Real disk sector 0\n" + writeProtected);
    ExpectStep(run, "b", 2, Start() + kBProgress + "Can't write Real disk.\n" + writeProtected);
    ExpectStep(run, "f", 2, kBanner + DefaultFileLine("/data/default.bsc") + FormatLine("2DD, 9 sectors per track")
                                + "Can't format Real disk track 0 side 0\n" + writeProtected);
    EXPECT_TRUE(ReadFileBytes(dir / "floppy.img") == disk) << "the disk is unchanged";
}

// Reads go to the device one sector at a time, past the page cache, so only
// the sectors that fail are reported and stored as zeros; read through the
// cache, the good sectors in the same 4 KB page would fail with them.
TEST_F(RealDriverTest, ScsiDiskWithMediumErrors)
{
    const Bytes game = DiskPattern(1440, 6);
    Bytes expected = game;
    for (uint32_t sector : kBadSectors)
        expected = WithSector(expected, sector, Bytes(512, 0));
    GuestBoot guest;
    guest.moduleOptions["scsi_debug"] = "dev_size_mb=1 sector_size=512 removable=1 opts=2 medium_error_start=" +
                                        std::to_string(kBadSectors[0]) + " medium_error_count=2";
    guest.files = {{"data/game.dsk", game}, {"expect/v.dsk", expected}};
    guest.steps =
        "wait_for /dev/sda\n"
        "export VLDK_DRIVE_B=/dev/sda\n"
        "step r veldisk R /data/game.dsk B:\n"
        "step v veldisk V B: v.dsk\n"
        "compare v v.dsk /expect/v.dsk\n";
    const GuestRun run = Boot(guest, DiskPattern(1440, 1));

    // scsi_debug fails reads only: R writes every sector.
    ExpectStep(run, "r", 0, Start() + kRProgress);
    ExpectStep(run, "v", 2,
               Start() + kVProgress + SectorLines("Can't read Real disk sector", kBadSectors[0], kBadSectors[1])
                   + AccountLine("read", {kBadSectors[0], kBadSectors[1]}) + LaterRunLine("B:", "v.dsk", "v.map"));
    ExpectFile(run, "v", "same");
}

// A drive that accepts writes and keeps nothing: without /V, R cannot tell;
// with it, R and B read back what they wrote and find it missing.
TEST_F(RealDriverTest, ScsiDiskThatKeepsNothing)
{
    GuestBoot guest;
    guest.moduleOptions["scsi_debug"] = "dev_size_mb=1 sector_size=512 removable=1 fake_rw=1";
    guest.files = {{"data/game.dsk", DiskPattern(1440, 6)}, {"data/boot.bsc", SectorPattern(0, 7)}};
    // The commands that reach the disk, as its stat file counts them: a track
    // side a command, 160 for a disk; V's sector 0 first, for the media
    // type; R's sector 0 first too, since no MSX type has this disk's 2048
    // sectors, for its format; R's flush at the end.
    const char count[] = "sh -c 'read r x x x w x < /sys/block/sda/stat; veldisk $0 $1 $2 2>/dev/null;"
                         " read r2 x x x w2 x < /sys/block/sda/stat; echo $((r2 - r)) $((w2 - w)) >&2'";
    guest.steps = std::string("wait_for /dev/sda\n") +
        "step r veldisk R /data/game.dsk /dev/sda\n"
        "step r-verify veldisk R /data/game.dsk /dev/sda /V\n"
        "step b-verify veldisk B /data/boot.bsc /dev/sda /V\n"
        "step v-commands " + count + " V /dev/sda v.dsk\n"
        "step r-commands " + count + " R /data/game.dsk /dev/sda\n";
    const GuestRun run = Boot(guest, DiskPattern(1440, 1));

    ExpectStep(run, "v-commands", 0, "161 0\n");
    const auto written = run.steps.find("r-commands");
    ASSERT_NE(written, run.steps.end());
    EXPECT_TRUE(written->second.err == "1 160\n" || written->second.err == "1 161\n") << written->second.err;
    ExpectStep(run, "r", 0, Start() + kRProgress);
    ExpectStep(run, "r-verify", 2,
               Start() + kRProgress + kVerifyProgress + SectorLines("Can't verify Real disk sector", 0, 1439)
                   + DifferLine("the image", SectorRange(0, 1439)));
    ExpectStep(run, "b-verify", 2,
               Start() + kBProgress + kBVerifyProgress + "Can't verify Real disk.\n"
                   + DifferLine("the boot sector file", {0}));
}

// A removable SCSI disk deleted through sysfs while V and R work on it, as
// when a USB drive is pulled: reads on the open descriptor then move 0 bytes
// and the node is gone. With 20 ms a command, the copy is under way when the
// disk goes; one line says where, at a track side soon after, and nothing is
// put in place.
TEST_F(RealDriverTest, ScsiDiskDeletedMidCopy)
{
    GuestBoot guest;
    guest.moduleOptions["scsi_debug"] = "dev_size_mb=1 sector_size=512 removable=1 ndelay=20000000";
    guest.files = {{"data/game.dsk", DiskPattern(1440, 6)}};
    // The disk goes once the kernel has done 40 reads of it, whatever the
    // guest's speed, between two reads of V, which is stopped meanwhile.
    const char pulled[] = "sh -c 'veldisk $0 $1 $2 & while read r x < /sys/block/sda/stat && [ $r -lt 40 ]; do sleep 0.05;"
                          " done; kill -STOP $!; sleep 0.2; echo 1 > /sys/block/sda/device/delete; sleep 0.2;"
                          " kill -CONT $!; wait $!'";
    guest.steps = std::string("wait_for /dev/sda\n")
        + "step v " + pulled + " V /dev/sda v.dsk\n"
          "compare v v.dsk /data/game.dsk\n";
    const GuestRun run = Boot(guest, DiskPattern(1440, 1));

    const auto step = run.steps.find("v");
    ASSERT_NE(step, run.steps.end());
    EXPECT_EQ(step->second.status, 2);
    const std::string start = Start() + kVProgress + "The disk went away at sector ";
    const std::string& err = step->second.err;
    ASSERT_EQ(err.rfind(start, 0), 0u) << err;
    const int sector = std::atoi(err.c_str() + start.size());
    EXPECT_EQ(err, start + std::to_string(sector) + ".\n");
    EXPECT_GT(sector, 0);
    EXPECT_LT(sector, 1440);
    EXPECT_EQ(sector % 9, 0) << "a track side's first sector";
    ExpectFile(run, "v", "missing");
}

}  // namespace
