// The Windows executables as a Windows user meets them, under Wine: drive
// letters that are no floppy drive, drives that may only be read, a full
// disk and names that Windows does not take.
#include "drive_fixture.h"
#include "../block_devices.h"
#include "../requirements.h"
#include "../image_layout.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/mount.h>
#include <unistd.h>

namespace {

class WindowsTest : public DriveTest {
protected:
    void SetUp() override
    {
        if (!runner.underWine())
            GTEST_SKIP() << "the Windows executables' own behaviour, under Wine";
    }

    // The system's text for ERROR_DISK_FULL, as Wine has it.
    static std::string DiskFull() { return "Disk full."; }
};

// Whether the line is among those of /proc/mounts that name the folder.
bool IsMounted(const std::string& folder)
{
    std::ifstream mounts("/proc/mounts");
    const std::string text((std::istreambuf_iterator<char>(mounts)), std::istreambuf_iterator<char>());
    return text.find(" " + folder + " ") != std::string::npos;
}

// A file that even root may not change while it lives (chattr +i).
class ImmutableFile {
public:
    explicit ImmutableFile(const std::string& path) : path_(path)
    {
        made_ = std::system(("chattr +i '" + path_ + "' 2>/dev/null").c_str()) == 0;
    }
    ~ImmutableFile()
    {
        if (made_)
            std::system(("chattr -i '" + path_ + "'").c_str());
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    bool made() const { return made_; }

private:
    std::string path_;
    bool made_ = false;
};

// A drive letter over a mounted hard disk volume tells the program neither
// a floppy's media nor a size: it is no floppy drive, and nothing of the
// volume is locked, dismounted or written.
TEST_F(WindowsTest, ALetterOverAMountedVolumeIsNoFloppyDrive)
{
    RequireAvailable(LoopDevicesUnavailable());
    if (IsSkipped())
        return;
    const std::string volume = Path("volume.img");
    WriteFileBytes(volume, Bytes(20 * 1024 * 1024, 0));
    ASSERT_EQ(std::system(("mkfs.ext2 -q -F '" + volume + "' 2>/dev/null").c_str()), 0);
    const Bytes before = ReadFileBytes(volume);
    LoopDevice loop(volume);
    ASSERT_TRUE(loop.attached());
    const std::string mountPoint = Path("volume");
    std::filesystem::create_directory(mountPoint);
    // Read-only, so that the kernel itself writes nothing of the volume.
    ASSERT_EQ(mount(loop.path().c_str(), mountPoint.c_str(), "ext2", MS_RDONLY, nullptr), 0);
    runner.MapDriveToFolder('H', mountPoint);
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 1));
    WriteFileBytes(Path("boot.bsc"), SectorPattern(0, 2));
    const std::vector<std::vector<std::string>> commands = {
        {"R", "game.dsk", "H:"}, {"B", "boot.bsc", "H:"}, {"V", "H:", "copy.dsk"}, {"F", "H:"}};
    for (const auto& command : commands) {
        const RunResult result = Run(command);
        EXPECT_EQ(result.err, Start() + OpenFailure("H: is not a floppy drive")) << command[0];
        EXPECT_EQ(result.status, 2) << command[0];
        EXPECT_TRUE(IsMounted(mountPoint)) << command[0];
    }
    EXPECT_FALSE(FileExists(Path("copy.dsk")));
    umount2(mountPoint.c_str(), 0);
    EXPECT_EQ(ReadFileBytes(volume), before) << "the volume's bytes are as they were";
}

// An image that may not be written, as a read-only medium: V, S and M read
// it. On the NT family R, B and F are refused with the system's reason and
// the line that says why; on the 95 family DOS reports the writes as done
// (as Wine's does here), and only /V finds that the disk kept none of them.
TEST_F(WindowsTest, ADriveThatMayOnlyBeReadIsRead)
{
    const std::string image = BackImage('A', 1440, 1);
    const ImmutableFile readOnly(image);
    if (!readOnly.made())
        GTEST_SKIP() << "chattr +i does not work here";
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 2));
    const RunResult v = Run({"V", "A:", "copy.dsk"});
    EXPECT_EQ(v.err, Start() + kVProgress);
    EXPECT_EQ(ReadFileBytes(Path("copy.dsk")), DiskPattern(1440, 1));
    const RunResult s = Run({"S", "A:", "boot.bsc"});
    EXPECT_EQ(s.err, Start() + kSProgress);
    EXPECT_EQ(ReadFileBytes(Path("boot.bsc")), SectorOf(DiskPattern(1440, 1), 0));
    const RunResult m = Run({"M", "A:", "empty.dsk"});
    EXPECT_EQ(m.status, 0) << m.err;
    EXPECT_EQ(ReadFileBytes(Path("empty.dsk")).size(), 737280u);
    if (runner.family() == Family::Nt) {
        for (const auto& command : std::vector<std::vector<std::string>>{
                 {"R", "game.dsk", "A:"}, {"B", "boot.bsc", "A:"}, {"F", "A:"}}) {
            const RunResult refused = Run(command);
            EXPECT_EQ(refused.err, Start() + OpenFailure("Access denied.")
                                       + "A: may only be read, and this command writes it.\n")
                << command[0];
            EXPECT_EQ(refused.status, 2) << command[0];
        }
    } else {
        const RunResult verified = Run({"R", "game.dsk", "A:", "/V"});
        const std::string account = DifferLine("the image", SectorRange(0, 1439));
        ASSERT_GE(verified.err.size(), account.size());
        EXPECT_EQ(verified.err.substr(verified.err.size() - account.size()), account);
        EXPECT_EQ(verified.status, 2);
    }
    EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 1));
}

// V and N onto a full disk say so in the system's words, and the file that
// was there stays as it was.
TEST_F(WindowsTest, AFullDiskIsToldAsTheSystemTellsIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to mount a small file system";
    BackImage('A', 1440, 1);
    CopyBaseBootSector();
    const std::string small = Path("small");
    std::filesystem::create_directory(small);
    ASSERT_EQ(mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k"), 0);
    WriteFileBytes(small + "/game.dsk", Bytes(512, 7));
    const struct {
        std::vector<std::string> args;
        std::string lines;
    } cases[] = {
        {{"V", "A:", "small\\game.dsk"}, kVProgress},
        {{"N", "small\\game.dsk"}, MediaTypeLine(0) + kNProgress},
    };
    for (const auto& c : cases) {
        const RunResult result = Run(c.args);
        EXPECT_EQ(result.err, Start() + c.lines + "Can't write Virtual disk file.\n" + c.args.back() + ": "
                                  + DiskFull() + "\n")
            << c.args[0];
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(ReadFileBytes(small + "/game.dsk"), Bytes(512, 7)) << c.args[0] << ": the old file is kept";
    }
    umount2(small.c_str(), MNT_DETACH);
}

// A name that Windows does not take, for the image or the map, is refused
// with one line before any drive is opened: even a letter with no drive
// behind it gives that line, and a drive is not read.
TEST_F(WindowsTest, ANameWindowsRefusesIsRefusedBeforeTheDisk)
{
    BackImage('A', 1440, 1);
    const struct {
        std::vector<std::string> args;
        std::string name;
        char refused;
    } cases[] = {
        {{"V", "A:", "game?.dsk"}, "game?.dsk", '?'},
        {{"V", "Q:", "zz*.dsk"}, "zz*.dsk", '*'},
        {{"S", "A:", "boot|1.bsc"}, "boot|1.bsc", '|'},
        {{"M", "Q:", "a<b.dsk"}, "a<b.dsk", '<'},
        {{"V", "A:", "game.dsk", "/Lgame\"1.map"}, "game\"1.map", '"'},
    };
    for (const auto& c : cases) {
        const RunResult result = Run(c.args);
        const std::string media = c.args[0] == "M" ? MediaTypeLine(0) : "";
        EXPECT_EQ(result.err, Start() + media + c.name + ": Windows does not allow " + c.refused + " in a file name\n")
            << c.name;
        EXPECT_EQ(result.status, 2) << c.name;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "only the drive's image";
}

// Whether the host has generated the locale (locale -a), which Wine needs to
// read the command line's UTF-8 under it.
bool HasLocale(const std::string& name)
{
    FILE* list = popen("locale -a 2>/dev/null", "r");
    if (list == nullptr)
        return false;
    char line[256];
    bool found = false;
    while (fgets(line, sizeof line, list) != nullptr)
        found = found || std::string(line) == name + "\n";
    pclose(list);
    return found;
}

// On the NT family file names are Unicode whatever the ANSI code page: a
// Japanese name under a Western one (1252), a Western one under a Japanese
// one (932), written by V and read back by R with those very names.
TEST_F(WindowsTest, UnicodeNamesOnTheNtFamily)
{
    if (runner.family() != Family::Nt)
        GTEST_SKIP() << "the 95 family keeps the ANSI code page";
    if (!HasLocale("en_US.utf8") || !HasLocale("ja_JP.utf8"))
        GTEST_SKIP() << "the locales en_US.UTF-8 and ja_JP.UTF-8 are not generated here (localedef)";
    const std::string image = BackImage('A', 1440, 1);
    for (const std::string locale : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
        const std::map<std::string, std::string> environment = {{"LANG", locale}, {"LC_ALL", locale}};
        for (const std::string name : {"\u30e1\u30bf\u30eb\u30ae\u30a2.dsk", "caf\u00e9.dsk"}) {
            const RunResult copied = Run({"V", "A:", name}, environment);
            EXPECT_EQ(copied.err, Start() + kVProgress) << locale << " " << name;
            EXPECT_EQ(ReadFileBytes(Path(name)), DiskPattern(1440, 1)) << locale << " " << name;
            WriteFileBytes(Path(name), DiskPattern(1440, 2));
            const RunResult written = Run({"R", name, "A:"}, environment);
            EXPECT_EQ(written.err, Start() + kRProgress) << locale << " " << name;
            EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 2)) << locale << " " << name;
            WriteFileBytes(image, DiskPattern(1440, 1));
            std::filesystem::remove(Path(name));
        }
    }
}

}  // namespace
