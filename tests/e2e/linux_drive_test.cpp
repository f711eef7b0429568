// What the Linux layer adds to drives: drives named by their path, the locks
// of other programs, write-protected disks, real block devices and the size
// that tells a floppy disk from others, the reason of a refused open; and
// Linux's full device.
#include "drive_fixture.h"
#include "../block_devices.h"
#include "../exclusive_holder.h"
#include "../image_layout.h"
#include "../../src/image/media_type.h"
#include "../requirements.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char kWriteProtected[] = "The disk is write-protected.\n";
constexpr char kNoPermission[] = "You have no permission to write this disk.\n";

class LinuxDriveTest : public DriveTest {
protected:
    void SetUp() override
    {
        if (runner.underWine())
            GTEST_SKIP() << "drives on Wine are the prefix's, not the Linux layer's";
    }

    void RequireLoopDevices() { RequireAvailable(LoopDevicesUnavailable()); }

    // Every disk command on a drive that refuses writing, whose disk holds
    // these bytes: V, S and M work as on any disk; R and B stop at their
    // first write and say why, with that line.
    void ExpectWritesRefused(const std::string& drive, const Bytes& disk, const std::string& why)
    {
        WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 2));
        RunResult result = Run({"V", drive, "disk.dsk"});
        EXPECT_EQ(result.err, Start() + kVProgress);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(ReadFileBytes(Path("disk.dsk")), disk);
        result = Run({"S", drive, "boot.bsc"});
        EXPECT_EQ(result.err, Start() + kSProgress);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(ReadFileBytes(Path("boot.bsc")), SectorOf(disk, 0));
        result = Run({"M", drive, "new.dsk"});
        EXPECT_EQ(result.err, Start() + MediaTypeLine(0) + kMProgress + MediaMismatchLine(disk, 0));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(ReadFileBytes(Path("new.dsk")), ExpectedNewImage(SectorOf(disk, 0), kNewImageLayouts[0]));
        result = Run({"R", "game.dsk", drive});
        EXPECT_EQ(result.err, Start() + kRProgress + "Can't write Real disk sector 0\n" + why);
        EXPECT_EQ(result.status, 2);
        result = Run({"B", "game.dsk", drive});
        EXPECT_EQ(result.err, Start() + kBProgress + "Can't write Real disk.\n" + why);
        EXPECT_EQ(result.status, 2);
        result = Run({"F", drive});
        EXPECT_EQ(result.err,
                  Start() + FormatLine("2DD, 9 sectors per track") + "Can't format Real disk track 0 side 0\n" + why);
        EXPECT_EQ(result.status, 2);
    }

    // Sector contents read straight from a block device, past any cache.
    static Bytes ReadDevice(const std::string& device, size_t bytes)
    {
        Bytes data(bytes);
        const int fd = open(device.c_str(), O_RDONLY | O_DIRECT);
        void* aligned = nullptr;
        if (fd < 0 || posix_memalign(&aligned, 4096, bytes) != 0)
            return {};
        const ssize_t count = read(fd, aligned, bytes);
        std::copy_n(static_cast<unsigned char*>(aligned), count > 0 ? count : 0, data.begin());
        std::free(aligned);
        close(fd);
        return count == static_cast<ssize_t>(bytes) ? data : Bytes{};
    }
};

// A drive parameter that begins with "/" is the disk's own path, as Linux
// disk tools name a device; A: is not touched.
TEST_F(LinuxDriveTest, EveryCommandOnADriveNamedByItsPath)
{
    const std::string letterImage = BackImage('A', 1440, 1);
    const std::string disk = Path("msx.img");
    WriteFileBytes(disk, DiskPattern(1440, 2));
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 3));
    WriteFileBytes(Path("boot4.bsc"), SectorPattern(0, 4));

    RunResult result = Run({"V", disk, "v.dsk"});
    EXPECT_EQ(result.err, Start() + kVProgress);
    EXPECT_EQ(ReadFileBytes(Path("v.dsk")), DiskPattern(1440, 2));
    result = Run({"S", disk, "s.bsc"});
    EXPECT_EQ(result.err, Start() + kSProgress);
    EXPECT_EQ(ReadFileBytes(Path("s.bsc")), SectorPattern(0, 2));
    result = Run({"M", disk, "m.dsk", "/M19"});
    EXPECT_EQ(result.err, Start() + MediaTypeLine(2) + kMProgress + MediaMismatchLine(SectorPattern(0, 2), 2));
    EXPECT_EQ(ReadFileBytes(Path("m.dsk")), ExpectedNewImage(SectorPattern(0, 2), kNewImageLayouts[2]));
    result = Run({"R", "game.dsk", disk});
    EXPECT_EQ(result.err, Start() + kRProgress);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(disk), DiskPattern(1440, 3));
    result = Run({"B", "boot4.bsc", disk});
    EXPECT_EQ(result.err, Start() + kBProgress);
    EXPECT_EQ(result.status, 0);
    Bytes expected = DiskPattern(1440, 3);
    std::copy_n(SectorPattern(0, 4).begin(), 512, expected.begin());
    EXPECT_EQ(ReadFileBytes(disk), expected);
    EXPECT_EQ(ReadFileBytes(letterImage), DiskPattern(1440, 1)) << "A: is untouched";
}

// The same refusal with the drive named by its path, or the output by its
// absolute path.
TEST_F(LinuxDriveTest, TheDiskNamedByItsPathIsNeverTheOutput)
{
    const std::string image = BackImage('A', 1440, 1);
    std::filesystem::create_symlink(image, Path("link.img"));
    const std::pair<std::string, std::string> cases[] = {
        {image, "drive-A.img"}, {Path("link.img"), "./drive-A.img"}, {image, image}, {"A:", Path("link.img")}};
    for (const auto& [drive, output] : cases) {
        for (const char* command : {"V", "S", "M"}) {
            const RunResult result = Run({command, drive, output});
            EXPECT_EQ(result.err, Start() + (command[0] == 'M' ? MediaTypeLine(0) : "")
                                      + "Virtual disk file and Real disk are the same file.\n")
                << command << " " << drive << " " << output;
            EXPECT_EQ(result.status, 2);
        }
    }
    EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 1));
}

TEST_F(LinuxDriveTest, AnImageLockedByAnotherProgramDoesNotOpen)
{
    const std::string image = BackImage('A', 1440, 1);
    for (auto kind : {ExclusiveHolder::FileLock::Flock, ExclusiveHolder::FileLock::Posix}) {
        ExclusiveHolder holder(image, kind);
        ASSERT_TRUE(holder.holding());
        const RunResult result = Run({"V", "A:", "disk.dsk"});
        EXPECT_EQ(result.err, Start() + OpenFailure(image + ": in use by another program"));
        EXPECT_EQ(result.status, 2);
        EXPECT_FALSE(FileExists(Path("disk.dsk")));
    }
    EXPECT_EQ(Run({"V", "A:", "disk.dsk"}).status, 0) << "the lock is free again";
}

// A drive that is not there, named by its path or by a letter, says so and
// how drives are named: a user who expected /dev/fd0 may have a USB drive.
TEST_F(LinuxDriveTest, AMissingDriveSaysSoAndHowDrivesAreNamed)
{
    const std::string missing = Path("missing.img");
    const std::string why = ": No such file or directory; a drive is A: to Z: (VLDK_DRIVE_A..Z) or a device (/dev/sdb)";
    RunResult result = Run({"V", missing, "disk.dsk"});
    EXPECT_EQ(result.err, Start() + OpenFailure(missing + why));
    EXPECT_EQ(result.status, 2);
    result = Run({"V", "A:", "disk.dsk"}, {{"VLDK_DRIVE_A", Path("no-fd0")}});
    EXPECT_EQ(result.err, Start() + OpenFailure(Path("no-fd0") + why));
    EXPECT_EQ(result.status, 2);
    EXPECT_FALSE(FileExists(Path("disk.dsk")));
}

// An image that its user may not write is read by V, S and M; R and B say
// that the permission is missing, not the tab. Root may write any file, so
// as root the program runs as nobody.
TEST_F(LinuxDriveTest, AnImageWithoutWritePermissionIsReadOnlyToThatUser)
{
    const std::string image = BackImage('A', 1440, 1);
    // Writable by its group, which is root's: the user that runs the
    // program must not keep root's groups.
    ASSERT_EQ(chmod(image.c_str(), 0464), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
        runner.RunAs(65534, 65534);
    }
    ExpectWritesRefused("A:", DiskPattern(1440, 1), kNoPermission);
    EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 1));
}

// A drive image does not grow: R of an image larger than the disk is
// refused before the first write, with or without /V.
TEST_F(LinuxDriveTest, RRefusesAnImageLargerThanTheDisk)
{
    const std::string image = BackImage('A', 640, 1);
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 2));
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"R", "game.dsk", "A:"}, std::vector<std::string>{"R", "game.dsk", "A:", "/V"}}) {
        const RunResult result = Run(command);
        EXPECT_EQ(result.err, Start() + "The drive holds 640 sectors; the image is 2DD, 9 sectors per track: 1440.\n");
        EXPECT_EQ(result.status, 2);
    }
    EXPECT_EQ(ReadFileBytes(image), DiskPattern(640, 1));
}

TEST_F(LinuxDriveTest, ABlockDevice)
{
    RequireLoopDevices();
    if (IsSkipped() || HasFailure())
        return;
    const std::string image = Path("loop.img");
    WriteFileBytes(image, DiskPattern(1440, 1));
    LoopDevice loop(image);
    ASSERT_TRUE(loop.attached());
    runner.BackDrive('A', loop.path());

    RunResult result = Run({"V", loop.path(), "disk.dsk"});
    EXPECT_EQ(result.err, Start() + kVProgress);
    EXPECT_EQ(ReadFileBytes(Path("disk.dsk")), DiskPattern(1440, 1));

    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 2));
    result = Run({"R", "game.dsk", loop.path(), "/V"});
    EXPECT_EQ(result.err, Start() + kRProgress + kVerifyProgress);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadDevice(loop.path(), 737280), DiskPattern(1440, 2)) << "the device holds what R wrote";
    EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 2)) << "and so does the image behind it";

    result = Run({"V", "A:", loop.path()});
    EXPECT_EQ(result.err, Start() + "Virtual disk file is a disk; write disks with R or B.\n");
    {
        ExclusiveHolder holder(loop.path());
        ASSERT_TRUE(holder.holding());
        result = Run({"S", "A:", "boot.bsc"});
        EXPECT_EQ(result.err, Start() + OpenFailure(loop.path() + ": in use by another program"));
        EXPECT_EQ(result.status, 2);
        EXPECT_FALSE(FileExists(Path("boot.bsc")));
    }
    result = Run({"S", "A:", "boot.bsc"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("boot.bsc")), SectorPattern(0, 2));
}

// A loop device of each media type's size is numbered as that type: V and R
// move its sectors in order, as the image behind it holds them, and F fills
// it with the filler byte of a format under the file system.
TEST_F(LinuxDriveTest, ALoopDeviceOfEachMediaType)
{
    RequireLoopDevices();
    if (IsSkipped() || HasFailure())
        return;
    for (const NewImageLayout& layout : kNewImageLayouts) {
        const Bytes disk = DiskOfMediaType(layout.mediaType, 1);
        const std::string image = Path("loop.img");
        WriteFileBytes(image, disk);
        LoopDevice loop(image);
        ASSERT_TRUE(loop.attached());
        RunResult result = Run({"V", loop.path(), "v.dsk"});
        EXPECT_EQ(result.status, 0) << layout;
        EXPECT_EQ(ReadFileBytes(Path("v.dsk")), disk) << layout;
        const Bytes game = DiskOfMediaType(layout.mediaType, 2);
        WriteFileBytes(Path("game.dsk"), game);
        result = Run({"R", "game.dsk", loop.path(), "/V"});
        EXPECT_EQ(result.status, 0) << layout << result.err;
        EXPECT_EQ(ReadDevice(loop.path(), layout.fileLength), game) << layout;
        const std::string boot = ShippedBootSectorFile(layout.mediaType);
        result = Run({"F", loop.path(), "/B" + boot, std::string("/M") + kMediaTypes[layout.mediaType].optionCode, "/V"});
        EXPECT_EQ(result.status, 0) << layout << result.err;
        EXPECT_EQ(ReadDevice(loop.path(), layout.fileLength), FormattedDisk(ReadFileBytes(boot), layout)) << layout;
    }
}

// What a loop device holds decides what R and F may write to it, before
// anything is written: a 720 KB image or format does not fit a 360 KB
// device. V copies what the device holds: the type that its size names
// when sector 0 names none.
TEST_F(LinuxDriveTest, TypesAgainstTheSizeOfADevice)
{
    RequireLoopDevices();
    if (IsSkipped() || HasFailure())
        return;
    Bytes random(368640);
    std::srand(27);
    for (unsigned char& byte : random)
        byte = static_cast<unsigned char>(std::rand());
    const std::string image = Path("small.img");
    WriteFileBytes(image, random);
    LoopDevice loop(image);
    ASSERT_TRUE(loop.attached());
    WriteFileBytes(Path("game.dsk"), DiskOfMediaType(0, 2));
    RunResult result = Run({"R", "game.dsk", loop.path()});
    EXPECT_EQ(result.err, Start() + "The drive holds 720 sectors; the image is 2DD, 9 sectors per track: 1440.\n");
    EXPECT_EQ(result.status, 2);
    result = Run({"F", loop.path()});
    EXPECT_EQ(result.err, Start() + FormatLine("2DD, 9 sectors per track") + "Can't format Real disk track 0 side 0\n"
                              "The drive can't format a disk as 2DD, 9 sectors per track.\n" + loop.path()
                              + ": 720 sectors, too few for the format's 1440\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadDevice(loop.path(), random.size()), random) << "nothing was written";
    result = Run({"V", loop.path(), "v.dsk"});
    EXPECT_EQ(result.err, Start() + "The disk is 1DD, 9 sectors per track: 720 sectors.\n" + kVProgress);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("v.dsk")), random);
}

// A 1.44 MB disk, whose boot sector and size say so, is copied whole, and
// its image written back whole; mtools reads every file of the copy.
TEST_F(LinuxDriveTest, AHighDensityDiskIsCopiedWhole)
{
    RequireLoopDevices();
    if (IsSkipped() || HasFailure())
        return;
    if (std::system("command -v mkfs.fat >/dev/null && command -v mcopy >/dev/null") != 0) {
        RequireAvailable("no mkfs.fat or mtools here (packages dosfstools and mtools)");
        return;
    }
    const std::string image = Path("hd.img");
    WriteFileBytes(Path("big.bin"), DiskPattern(2600, 5));
    ASSERT_EQ(std::system(("cd '" + dir.path() + "' && mkfs.fat -C hd.img 1440 >/dev/null && mcopy -i hd.img big.bin ::")
                              .c_str()),
              0);
    const Bytes disk = ReadFileBytes(image);
    LoopDevice loop(image);
    ASSERT_TRUE(loop.attached());
    RunResult result = Run({"V", loop.path(), "v.dsk"});
    EXPECT_EQ(result.err, Start() + "The disk is 2HD, 18 sectors per track: 2880 sectors.\n" + kVProgress);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("v.dsk")), disk);
    ASSERT_EQ(std::system(("cd '" + dir.path() + "' && mcopy -n -i v.dsk ::big.bin out.bin").c_str()), 0);
    EXPECT_EQ(ReadFileBytes(Path("out.bin")), DiskPattern(2600, 5));
    WriteFileBytes(image, Bytes(disk.size(), 0));
    result = Run({"R", "v.dsk", loop.path()});
    EXPECT_EQ(result.err, Start() + "The image is 2HD, 18 sectors per track: 2880 sectors.\n" + kRProgress);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadDevice(loop.path(), disk.size()), disk);
    BackImage('A', 1440, 1);
    result = Run({"R", "v.dsk", "A:"});
    EXPECT_EQ(result.err, Start() + "The image is 2HD, 18 sectors per track: 2880 sectors.\n"
                              "The drive holds 1440 sectors; the image is 2HD, 18 sectors per track: 2880.\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadFileBytes(Path("drive-A.img")), DiskPattern(1440, 1));
}

// A disk formatted for a capacity that no MSX type has (a 1.44 MB disk) is
// refused before anything is written: M makes no image of it, and R and B
// write no MSX disk on it, naming the drive as it was typed in the F command
// that formats it for the MSX. Once F has, R writes it.
TEST_F(LinuxDriveTest, ADiskFormattedForAnotherCapacity)
{
    RequireLoopDevices();
    if (IsSkipped() || HasFailure())
        return;
    if (std::system("command -v mkfs.fat >/dev/null") != 0) {
        RequireAvailable("no mkfs.fat here (package dosfstools)");
        return;
    }
    ASSERT_EQ(std::system(("cd '" + dir.path() + "' && mkfs.fat -C hd.img 1440 >/dev/null && "
                           "mkfs.fat -C odd.img 1000 >/dev/null").c_str()),
              0);
    // A disk that fdformat formatted at 1.44 MB: every byte its filler, F6h.
    WriteFileBytes(Path("blank.img"), Bytes(1474560, 0xF6));
    const std::string image = Path("hd.img");
    const Bytes disk = ReadFileBytes(image);
    LoopDevice loop(image);
    ASSERT_TRUE(loop.attached());
    runner.BackDrive('A', loop.path());
    const Bytes game = DiskOfMediaType(0, 2);
    WriteFileBytes(Path("game.dsk"), game);
    CopyBaseBootSector("1dd9.bsc");
    const std::string noImage = "The disk is formatted for 1.44 MB (2880 sectors); M makes images of the four MSX "
                                "types.\n";
    const auto format = [](const std::string& capacity, const std::string& drive) {
        return "The disk is formatted for " + capacity + "; an MSX reads 720 KB disks: format it for the MSX first "
               "(veldisk F " + drive + ").\n";
    };
    const struct {
        std::vector<std::string> args;
        std::string lines;
    } cases[] = {
        {{"M", loop.path(), "new.dsk"}, MediaTypeLine(0) + kMProgress + noImage},
        {{"M", "A:", "new.dsk", "/M19"}, MediaTypeLine(2) + kMProgress + noImage},
        {{"R", "game.dsk", loop.path()}, format("1.44 MB (2880 sectors)", loop.path())},
        {{"R", "game.dsk", "a", "/V"}, format("1.44 MB (2880 sectors)", "a")},
        {{"B", "1dd9.bsc", loop.path()}, kBProgress + format("1.44 MB (2880 sectors)", loop.path())},
        {{"M", "./odd.img", "new.dsk"},
         MediaTypeLine(0) + kMProgress + "The disk is formatted for 1 MB (2000 sectors); M makes images of the four "
                                         "MSX types.\n"},
        {{"R", "game.dsk", "./odd.img"}, format("1 MB (2000 sectors)", "./odd.img")},
        {{"R", "game.dsk", "./blank.img"}, format("1.44 MB (2880 sectors)", "./blank.img")},
    };
    for (const auto& c : cases) {
        const RunResult result = Run(c.args);
        EXPECT_EQ(result.err, Start() + c.lines) << c.args[0] << " " << c.args[2];
        EXPECT_EQ(result.status, 2) << c.args[0] << " " << c.args[2];
    }
    EXPECT_FALSE(FileExists(Path("new.dsk")));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".TMP") << entry.path();
    EXPECT_EQ(ReadDevice(loop.path(), disk.size()), disk) << "nothing was written";
    EXPECT_EQ(ReadFileBytes(image), disk);
    EXPECT_EQ(ReadFileBytes(Path("blank.img")), Bytes(1474560, 0xF6));

    RunResult result = Run({"F", loop.path()});
    EXPECT_EQ(result.status, 0) << result.err;
    result = Run({"R", "game.dsk", loop.path()});
    EXPECT_EQ(result.err, Start() + kRProgress);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadDevice(loop.path(), game.size()), game);
}

// V follows a "/M" on its command line that contradicts the boot sector, and
// says so. B refuses a boot sector of another type than the disk's FAT; one
// of no type (a game's own) it writes as ever.
TEST_F(LinuxDriveTest, BootSectorsAgainstTheDisk)
{
    RequireLoopDevices();
    if (IsSkipped() || HasFailure())
        return;
    const Bytes disk = DiskOfMediaType(2, 1);
    const std::string image = Path("1dd.img");
    WriteFileBytes(image, disk);
    LoopDevice loop(image);
    ASSERT_TRUE(loop.attached());
    RunResult result = Run({"V", loop.path(), "v.dsk", "/M29"});
    EXPECT_EQ(result.err, Start() + "The boot sector describes 1DD, 9 sectors per track; /M makes it 2DD, 9 sectors "
                                    "per track.\n" + kVProgress + ReadFailures(720, 1439)
                              + AccountLine("read", SectorRange(720, 1439)));
    CopyBaseBootSector();
    result = Run({"B", "default.bsc", loop.path()});
    EXPECT_EQ(result.err, Start() + kBProgress + "The boot sector is for 2DD, 9 sectors per track; the disk is 1DD, "
                                                 "9 sectors per track (the media byte of its FAT is F8).\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadDevice(loop.path(), disk.size()), disk);
    WriteFileBytes(Path("game.bsc"), SectorPattern(0, 8));
    result = Run({"B", "game.bsc", loop.path()});
    EXPECT_EQ(result.err, Start() + kBProgress);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(SectorOf(ReadDevice(loop.path(), disk.size()), 0), SectorPattern(0, 8));
}

// F without a base boot sector named writes the one installed for the type
// of "/M", and refuses one named for another type before any track side.
TEST_F(LinuxDriveTest, FTakesTheBootSectorOfItsType)
{
    WriteFileBytes(Path("x.img"), Bytes(737280, 0x5A));
    const auto installed = FoundBaseBootSector("1dd9.bsc");
    RunResult result = Run({"F", "./x.img", "/M19"});
    EXPECT_EQ(result.err, kBanner + DefaultFileLine(installed.second) + FormatLine("1DD, 9 sectors per track"));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("x.img")), FormattedDisk(ReadFileBytes(installed.first), kNewImageLayouts[2]));
    const Bytes formatted = ReadFileBytes(Path("x.img"));
    CopyBaseBootSector();
    result = Run({"F", "./x.img", "/M19", "/Bdefault.bsc"});
    EXPECT_EQ(result.err, Start() + "The boot sector is for media F9 (2DD, 9 sectors per track); the new disk is 1DD, "
                                    "9 sectors per track.\nName a boot sector of that type with /B (1dd9.bsc).\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(ReadFileBytes(Path("x.img")), formatted);
}

TEST_F(LinuxDriveTest, AWriteProtectedBlockDevice)
{
    RequireLoopDevices();
    if (IsSkipped() || HasFailure())
        return;
    const std::string image = Path("loop.img");
    WriteFileBytes(image, DiskPattern(1440, 1));
    LoopDevice loop(image, true);
    ASSERT_TRUE(loop.attached());
    ExpectWritesRefused(loop.path(), DiskPattern(1440, 1), kWriteProtected);
    EXPECT_EQ(ReadDevice(loop.path(), 737280), DiskPattern(1440, 1));
}

// A slip of one letter in a device's name must never overwrite a hard disk:
// a block device larger than the largest floppy disk does not open.
TEST_F(LinuxDriveTest, ABlockDeviceLargerThanAFloppyDiskIsRefused)
{
    RequireLoopDevices();
    if (IsSkipped() || HasFailure())
        return;
    const std::string image = Path("disk10m.img");
    WriteFileBytes(image, Bytes(10 * 1024 * 1024, 0x5A));
    LoopDevice loop(image);
    ASSERT_TRUE(loop.attached());
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 2));
    const std::string failure = OpenFailure(loop.path() + ": 10485760 bytes, too large for a floppy disk");
    RunResult result = Run({"R", "game.dsk", loop.path()});
    EXPECT_EQ(result.err, Start() + failure);
    EXPECT_EQ(result.status, 2);
    runner.BackDrive('A', loop.path());
    result = Run({"B", "game.dsk", "A:"});
    EXPECT_EQ(result.err, Start() + failure);
    EXPECT_EQ(ReadDevice(loop.path(), 737280), Bytes(737280, 0x5A)) << "nothing was written";
}

// A full file system will not get emptier: V stops at the first failed
// write, so the end of a smaller disk is never read.
TEST_F(LinuxDriveTest, AnOutputFileThatCannotBeWritten)
{
    BackImage('A', 700, 1);
    const std::string full = "Can't write Virtual disk file.\n/dev/full: No space left on device\n";
    RunResult result = Run({"S", "A:", "/dev/full"});
    EXPECT_EQ(result.err, Start() + kSProgress + full);
    EXPECT_EQ(result.status, 2);
    result = Run({"V", "A:", "/dev/full"});
    EXPECT_EQ(result.err, Start() + kVProgress + full);
    EXPECT_EQ(result.status, 2);
}

// The drive opened is the file that was looked at: a file put in the place
// of the image between the look and the open (the open held back a second
// by strace) is refused, and nothing is written to either.
TEST_F(LinuxDriveTest, AFileSwappedInWhileTheDriveOpensIsRefused)
{
    RequireAvailable(SlowDriveUnavailable());
    if (IsSkipped() || HasFailure())
        return;
    const std::string drive = Path("d.img");
    WriteFileBytes(drive, DiskPattern(1440, 1));
    WriteFileBytes(Path("swap.img"), DiskPattern(1440, 3));
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 2));
    std::ofstream(Path("swap.sh")) << "ASAN_OPTIONS=detect_leaks=0 strace -o /dev/null -P '" << drive
                                   << "' -e inject=openat:delay_enter=1000000:when=1 '" VELDISK_PROGRAM
                                      "' R game.dsk '"
                                   << drive << "' 2>err.log &\nsleep 0.4\nmv swap.img d.img\nwait $!\n";
    const int status = std::system(("cd '" + dir.path() + "' && bash swap.sh").c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2);
    const Bytes err = ReadFileBytes(Path("err.log"));
    EXPECT_EQ(std::string(err.begin(), err.end()),
              Start() + OpenFailure(drive + ": changed while it was opened"));
    EXPECT_EQ(ReadFileBytes(drive), DiskPattern(1440, 3)) << "the file swapped in is not written";
}

}  // namespace
