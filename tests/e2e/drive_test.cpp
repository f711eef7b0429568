// The disk commands on drives backed by image files, as a user runs them.
#include "drive_fixture.h"
#include "../image_layout.h"
#include "../../src/image/media_type.h"

#include <filesystem>
#include <iostream>

namespace {

TEST_F(DriveTest, VCopiesTheWholeDisk)
{
    BackImage('A', 1440, 1);
    const RunResult result = Run({"V", "A:", "disk.dsk"});
    EXPECT_EQ(result.err, Start() + kVProgress);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("disk.dsk")), DiskPattern(1440, 1));
}

TEST_F(DriveTest, RWritesTheWholeDisk)
{
    const std::string image = BackImage('A', 1440, 1);
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 2));
    const RunResult result = Run({"R", "game.dsk", "A:"});
    EXPECT_EQ(result.err, Start() + kRProgress);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 2));
}

// A drive is a letter form, or on Linux a path; any other word is refused
// before any disk or file is opened, also when the drive was forgotten and B
// took the file, and the disks behind A: and B: stay as they were. Every
// letter form names its drive, in either case.
TEST_F(DriveTest, OnlyALetterFormNamesADrive)
{
    const std::string first = BackImage('A', 1440, 1);
    const std::string second = BackImage('B', 1440, 2);
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 3));
    WriteFileBytes(Path("boot.bsc"), SectorPattern(0, 4));
    CopyBaseBootSector();
    const std::vector<std::string> commands[] = {
        {"R", "game.dsk", "backup.img"}, {"R", "game.dsk", "9"},     {"R", "game.dsk", "Apple"},
        {"R", "game.dsk", "sdb"},        {"R", "game.dsk", "fd0"},   {"R", "game.dsk", "b::"},
        {"R", "game.dsk", ""},           {"B", "game.dsk", "9"},     {"B", "boot.bsc"},
        {"F", "backup.img"},             {"V", "bravo.img", "v.dsk"}, {"S", "1:", "s.bsc"}};
    for (const auto& command : commands) {
        const RunResult result = Run(command);
        const std::string drive = command[0] == "V" || command[0] == "S" ? command[1] : command.back();
        EXPECT_EQ(result.err, Start() + NotADrive(drive)) << command[0] << " " << drive;
        EXPECT_EQ(result.status, 2) << command[0] << " " << drive;
    }
    EXPECT_EQ(ReadFileBytes(first), DiskPattern(1440, 1));
    EXPECT_EQ(ReadFileBytes(second), DiskPattern(1440, 2));
    EXPECT_FALSE(FileExists(Path("backup.img")));
    EXPECT_FALSE(FileExists(Path("v.dsk")));
    EXPECT_FALSE(FileExists(Path("s.bsc")));
    for (const std::string drive : {"a:", "A:", "a", "a:\\", "a:/"}) {
        const RunResult result = Run({"V", drive, "v.dsk"});
        EXPECT_EQ(result.err, Start() + kVProgress) << drive;
        EXPECT_EQ(result.status, 0) << drive;
        EXPECT_EQ(ReadFileBytes(Path("v.dsk")), DiskPattern(1440, 1)) << drive;
    }
    const RunResult result = Run({"V", "b:", "v.dsk"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("v.dsk")), DiskPattern(1440, 2));
}

// An image shorter than a whole disk is refused before the disk is written;
// of a longer one of no type's size the first 1440 sectors are written.
TEST_F(DriveTest, RChecksTheSizeOfTheImageBeforeItWrites)
{
    const std::string image = BackImage('A', 1440, 1);
    for (size_t size : {size_t{368641}, size_t{512 * 10 + 300}, size_t{0}}) {
        Bytes source = DiskPattern(1440, 3);
        source.resize(size);
        WriteFileBytes(Path("short.dsk"), source);
        const RunResult result = Run({"R", "short.dsk", "A:"});
        EXPECT_EQ(result.err, Start() + "Virtual disk file is " + std::to_string(size)
                                  + " bytes; a whole disk is 737280.\n");
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 1)) << size;
    }
    WriteFileBytes(Path("long.dsk"), DiskPattern(2000, 4));
    const RunResult result = Run({"R", "long.dsk", "A:"});
    EXPECT_EQ(result.err, Start() + kRProgress);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 4));
}

// V and R of a disk of each media type: V takes the type from the disk's boot
// sector and makes an image of its size; R takes it from the image's size.
TEST_F(DriveTest, VAndROfEachMediaType)
{
    const char* names[] = {"", "2DD, 8 sectors per track: 1280", "1DD, 9 sectors per track: 720",
                           "1DD, 8 sectors per track: 640"};
    for (const NewImageLayout& layout : kNewImageLayouts) {
        const Bytes disk = DiskOfMediaType(layout.mediaType, 1);
        const std::string image = Path("drive.img");
        WriteFileBytes(image, disk);
        runner.BackDrive('A', image);
        const std::string told = layout.mediaType == 0 ? "" : std::string(" is ") + names[layout.mediaType] + " sectors.\n";
        RunResult result = Run({"V", "A:", "v.dsk"});
        EXPECT_EQ(result.err, Start() + (told.empty() ? "" : "The disk" + told) + kVProgress) << layout;
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(ReadFileBytes(Path("v.dsk")), disk) << layout;

        const Bytes game = DiskOfMediaType(layout.mediaType, 2);
        WriteFileBytes(Path("game.dsk"), game);
        result = Run({"R", "game.dsk", "A:", "/V"});
        EXPECT_EQ(result.err, Start() + (told.empty() ? "" : "The image" + told) + kRProgress + kVerifyProgress)
            << layout;
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(ReadFileBytes(image), game) << layout;
    }
}

// F on a drive backed by an image file. On Linux the image becomes N's image
// of the type, at the type's size, with E5h, the filler byte of a format, in
// every data sector. Wine formats no drive: its NT family refuses
// IOCTL_DISK_FORMAT_TRACKS, and its DOS takes 440Dh minors 40h and 42h,
// does nothing and leaves DOS's answer to the status call unwritten. F says
// so at the first track side and leaves the image as it was.
TEST_F(DriveTest, FormatADriveBackedByAnImage)
{
    for (const NewImageLayout& layout : kNewImageLayouts) {
        const std::string image = Path("drive.img");
        const Bytes before = DiskPattern(1440, 1);
        WriteFileBytes(image, before);
        runner.BackDrive('A', image);
        const std::string boot = ShippedBootSectorFile(layout.mediaType);
        const MediaType& media = kMediaTypes[layout.mediaType];
        const RunResult result = Run({"F", "A:", "/B" + boot, std::string("/M") + media.optionCode, "/V"});
        const std::string start = kBanner + DefaultFileLine(boot) + FormatLine(media.name);
        if (runner.underWine()) {
            EXPECT_EQ(result.err, start + "Can't format Real disk track 0 side 0\nThe drive can't format a disk as "
                          + media.name + ".\nRequest not supported.\n") << layout;
            EXPECT_EQ(result.status, 2) << layout;
            EXPECT_EQ(ReadFileBytes(image), before) << layout;
        } else {
            EXPECT_EQ(result.err, start + kFVerifyProgress) << layout;
            EXPECT_EQ(result.status, 0) << layout;
            EXPECT_EQ(ReadFileBytes(image), FormattedDisk(ReadFileBytes(boot), layout)) << layout;
        }
    }
}

// A type named with /M on V's command line wins over the boot sector, for a
// disk whose boot sector is damaged: a 1DD disk is the first side of each
// track of a 720 KB drive. On the 95 family DOS numbers the sectors as the
// boot sector of the disk says, and this one says nothing: they are taken in
// order. /M in VLDK, set for new images, changes nothing.
TEST_F(DriveTest, VTakesTheTypeFromItsOwnCommandLine)
{
    const std::string image = BackImage('A', 1440, 1);
    RunResult result = Run({"V", "A:", "v.dsk", "/M19"});
    EXPECT_EQ(result.err, Start() + "The disk is 1DD, 9 sectors per track: 720 sectors.\n" + kVProgress);
    const bool inOrder = runner.family() == Family::Windows95;
    Bytes firstSides;
    for (uint32_t sector = 0; sector < 720; ++sector) {
        const Bytes data = SectorOf(DiskPattern(1440, 1), inOrder ? sector : sector / 9 * 18 + sector % 9);
        firstSides.insert(firstSides.end(), data.begin(), data.end());
    }
    EXPECT_EQ(ReadFileBytes(Path("v.dsk")), firstSides);
    result = Run({"V", "A:", "v.dsk"}, {{"VLDK", "/M19"}});
    EXPECT_EQ(result.err, Start() + kVProgress);
    EXPECT_EQ(ReadFileBytes(Path("v.dsk")), DiskPattern(1440, 1));
}

// An output takes the place of the file of its name only once complete: a
// command that stops early leaves that file as it was, and no temporary file
// stays behind.
TEST_F(DriveTest, AnOutputReplacesItsFileOnlyWhenComplete)
{
    BackImage('A', 1440, 1);
    WriteFileBytes(Path("keep.dsk"), DiskPattern(1440, 7));
    WriteFileBytes(Path("tiny.bsc"), Bytes(100, 1));
    const std::vector<std::string> failures[] = {
        {"N", "missing.bsc", "keep.dsk"}, {"N", "tiny.bsc", "keep.dsk"}, {"N", "keep.dsk", "/Bmissing.bsc"}};
    for (const auto& command : failures) {
        EXPECT_EQ(Run(command).status, 2) << command[1];
        EXPECT_EQ(ReadFileBytes(Path("keep.dsk")), DiskPattern(1440, 7)) << command[1];
    }
    EXPECT_EQ(Run({"V", "A:", "keep.dsk"}).status, 0);
    EXPECT_EQ(ReadFileBytes(Path("keep.dsk")), DiskPattern(1440, 1));
    WriteFileBytes(Path("keep.bsc"), SectorPattern(0, 9));
    EXPECT_EQ(Run({"S", "A:", "keep.bsc"}).status, 0);
    EXPECT_EQ(ReadFileBytes(Path("keep.bsc")), SectorPattern(0, 1));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".TMP") << entry.path();
}

// A letter that names a disk larger than a floppy, as a hard disk or a USB
// stick, is refused before anything is written: on Linux by its path and
// size, on Windows by what the system says of the volume, or by its size.
TEST_F(DriveTest, ADiskLargerThanAFloppyIsRefused)
{
    if (runner.family() == Family::Windows95)
        GTEST_SKIP() << "Wine's DOS reports every drive as a 1.44 MB floppy drive (device type 7, 2880 sectors), "
                        "whatever its image; the unit tests hold the 95 family's check";
    const std::string image = Path("hard.img");
    WriteFileBytes(image, Bytes(10 * 1024 * 1024, 0x5A));
    runner.BackDrive('A', image);
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 2));
    const std::string name = runner.underWine() ? "A:" : image + ":";
    for (const std::vector<std::string>& command : {std::vector<std::string>{"R", "game.dsk", "A:"}, {"B", "game.dsk", "A:"}}) {
        const RunResult result = Run(command);
        EXPECT_EQ(result.err, Start() + OpenFailure(name + " 10485760 bytes, too large for a floppy disk")) << command[0];
        EXPECT_EQ(result.status, 2);
    }
    EXPECT_EQ(ReadFileBytes(image), Bytes(10 * 1024 * 1024, 0x5A));
}

// On Windows a device name is a disk, never an output file.
TEST_F(DriveTest, DeviceNamesAreNotOutputs)
{
    if (!runner.underWine())
        GTEST_SKIP() << "on Linux these are file names; block devices as outputs are SlipTest's";
    BackImage('A', 1440, 1);
    const std::string second = BackImage('B', 1440, 2);
    CopyBaseBootSector();
    for (const std::string output : {"\\\\.\\B:", "B:"}) {
        for (const char* command : {"V", "S", "M"}) {
            const RunResult result = Run({command, "A:", output});
            EXPECT_EQ(result.err, Start() + (command[0] == 'M' ? MediaTypeLine(0) : "")
                                      + "Virtual disk file is a disk; write disks with R or B.\n")
                << command << " " << output;
            EXPECT_EQ(result.status, 2);
        }
        const RunResult result = Run({"N", output});
        EXPECT_EQ(result.err, Start() + MediaTypeLine(0) + "Virtual disk file is a disk; write disks with R or B.\n");
    }
    EXPECT_EQ(ReadFileBytes(second), DiskPattern(1440, 2));
}

TEST_F(DriveTest, BWritesOnlySector0)
{
    const std::string image = BackImage('A', 1440, 1);
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 5));
    const RunResult result = Run({"B", "game.dsk", "A:"});
    EXPECT_EQ(result.err, Start() + kBProgress);
    EXPECT_EQ(result.status, 0);
    Bytes expected = DiskPattern(1440, 1);
    std::copy_n(DiskPattern(1, 5).begin(), 512, expected.begin());
    EXPECT_EQ(ReadFileBytes(image), expected);
}

// /V, from the command line or VLDK: R and B read back what they wrote,
// from the disk closed and opened again, and say so.
TEST_F(DriveTest, RAndBWithVerify)
{
    const std::string image = BackImage('A', 1440, 1);
    WriteFileBytes(Path("game.dsk"), DiskPattern(1440, 2));
    RunResult result = Run({"R", "game.dsk", "A:", "/V"});
    EXPECT_EQ(result.err, Start() + kRProgress + kVerifyProgress);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 2));
    WriteFileBytes(Path("boot.bsc"), SectorPattern(0, 3));
    result = Run({"B", "boot.bsc", "A:"}, {{"VLDK", "/verify"}});
    EXPECT_EQ(result.err, Start() + kBProgress + kBVerifyProgress);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(SectorOf(ReadFileBytes(image), 0), SectorPattern(0, 3));
}

TEST_F(DriveTest, SSavesSector0)
{
    BackImage('A', 1440, 1);
    const RunResult result = Run({"S", "A:", "boot.bsc"});
    EXPECT_EQ(result.err, Start() + kSProgress);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("boot.bsc")), SectorPattern(0, 1));
}

TEST_F(DriveTest, MMakesAnImageOfEachMediaTypeFromSector0)
{
    BackImage('A', 1440, 1);
    const char* codes[] = {"/M29", "/M28", "/M19", "/M18"};
    for (const NewImageLayout& layout : kNewImageLayouts) {
        const RunResult result = Run({"M", "A:", "new.dsk", codes[layout.mediaType]});
        EXPECT_EQ(result.err, Start() + MediaTypeLine(layout.mediaType) + kMProgress
                                  + MediaMismatchLine(SectorPattern(0, 1), layout.mediaType));
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(ReadFileBytes(Path("new.dsk")), ExpectedNewImage(SectorPattern(0, 1), layout)) << layout;
    }
}

// M takes the type of the disk: a "/M" that contradicts the disk's boot
// sector (a 2DD disk and /M19) is refused before anything is written, with
// the N command that makes that type; one that agrees makes the image.
TEST_F(DriveTest, MRefusesAMediaTypeThatContradictsTheDisk)
{
    const Bytes disk = DiskOfMediaType(0, 1);
    WriteFileBytes(Path("drive-A.img"), disk);
    runner.BackDrive('A', Path("drive-A.img"));
    RunResult result = Run({"M", "A:", "empty.dsk", "/M19"});
    EXPECT_EQ(result.err, Start() + MediaTypeLine(2) + kMProgress + MediaMismatchLine(disk, 2)
                              + "N makes that type from its installed boot sector: veldisk N empty.dsk /M19\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_FALSE(FileExists(Path("empty.dsk")));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".TMP") << entry.path();
    result = Run({"M", "A:", "empty.dsk", "/M29"});
    EXPECT_EQ(result.err, Start() + MediaTypeLine(0) + kMProgress);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("empty.dsk")), ExpectedNewImage(SectorOf(disk, 0), kNewImageLayouts[0]));
    EXPECT_EQ(ReadFileBytes(Path("drive-A.img")), disk);
}

// An image whose root directory holds that many files, then a deleted one
// and a volume label, which are no files; its root directory begins at
// byte root.
Bytes WithFiles(Bytes image, size_t root, int files)
{
    const auto entry = [&](int index, const std::string& name, unsigned char attributes) {
        std::copy(name.begin(), name.end(), image.begin() + root + index * 32);
        image[root + index * 32 + 11] = attributes;
    };
    for (int i = 0; i < files; ++i)
        entry(i, "GAME" + std::to_string(i) + "   BAS", 0x20);
    entry(files, "\xE5" "LD     BAS", 0x20);
    entry(files + 1, "MSX DISK   ", 0x08);
    return image;
}

// S, M and N never replace a file that holds a disk image with files, of
// any of the five types: the file stays byte for byte as it was, and the
// line says what it holds. S, which saves 512 bytes, neither replaces a
// larger file of no image. An empty image, a boot sector file and a text
// file they replace as ever (an empty image holds nothing to lose).
TEST_F(DriveTest, NoNewFileOverAnImageWithFiles)
{
    const Bytes drive = DiskOfMediaType(0, 1);
    WriteFileBytes(Path("drive-A.img"), drive);
    runner.BackDrive('A', Path("drive-A.img"));
    // A 1.44 MB image: 512 bytes a sector, 1 a cluster, 1 reserved, 2 FATs of
    // 9 sectors, 224 root entries, 2880 sectors, media F0, 18 a track, 2 sides.
    Bytes highDensity(2880 * 512, 0);
    const unsigned char bpb[] = {0x00, 0x02, 0x01, 0x01, 0x00, 0x02, 0xE0, 0x00,
                                 0x40, 0x0B, 0xF0, 0x09, 0x00, 0x12, 0x00, 0x02};
    std::copy(std::begin(bpb), std::end(bpb), highDensity.begin() + 0x0B);
    // A 1DD image whose boot sector describes nothing: its FAT names the type.
    const Bytes oneSided = ExpectedNewImage(SectorPattern(0, 4), kNewImageLayouts[2]);
    const struct {
        std::string name;
        Bytes bytes;
        std::string holds;
    } full[] = {
        {"game.dsk", WithFiles(ExpectedNewImage(SectorOf(drive, 0), kNewImageLayouts[0]), 3584, 2),
         "a disk image with 2 files"},
        {"side.dsk", WithFiles(oneSided, 2560, 1), "a disk image with 1 file"},
        {"hd.dsk", WithFiles(highDensity, 19 * 512, 3), "a disk image with 3 files"},
        {"notes.txt", Bytes(1000, 'n'), "1000 bytes"},
    };
    for (const auto& file : full) {
        WriteFileBytes(Path(file.name), file.bytes);
        const std::vector<std::string> commands[] = {
            {"S", "A:", file.name}, {"M", "A:", file.name}, {"N", file.name}, {"N", "empty.dsk", file.name}};
        for (const auto& command : commands) {
            if (command[0] != "S" && file.name == "notes.txt")
                continue;
            const bool s = command[0] == "S";
            const RunResult result = Run(command);
            EXPECT_EQ(result.err, Start() + (s ? "" : MediaTypeLine(0)) + file.name + " holds " + file.holds + "; "
                                      + command[0] + (s ? " saves a boot sector" : " makes a new empty image")
                                      + ": name a new file, or delete " + file.name + " first.\n")
                << command[0] << " " << file.name;
            EXPECT_EQ(result.status, 2) << command[0] << " " << file.name;
            EXPECT_EQ(ReadFileBytes(Path(file.name)), file.bytes) << command[0] << " " << file.name;
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().extension(), ".TMP") << entry.path();

    const Bytes empty = ExpectedNewImage(SectorOf(drive, 0), kNewImageLayouts[0]);
    const std::pair<std::string, Bytes> replaced[] = {
        {"empty.dsk", empty}, {"old.bsc", SectorPattern(0, 3)}, {"note.txt", Bytes(100, 't')}};
    for (const auto& [name, bytes] : replaced) {
        const std::pair<std::vector<std::string>, Bytes> commands[] = {
            {{"S", "A:", name}, SectorOf(drive, 0)}, {{"M", "A:", name}, empty}, {{"N", name}, empty}};
        for (const auto& [command, made] : commands) {
            WriteFileBytes(Path(name), bytes);
            const RunResult result = Run(command);
            EXPECT_EQ(result.status, 0) << command[0] << " " << name << "\n" << result.err;
            EXPECT_EQ(ReadFileBytes(Path(name)), made) << command[0] << " " << name;
        }
    }
}

TEST_F(DriveTest, SThenBBetweenTwoDrives)
{
    BackImage('A', 1440, 1);
    const std::string second = BackImage('B', 1440, 2);
    EXPECT_EQ(Run({"S", "A:", "boot.bsc"}).status, 0);
    EXPECT_EQ(Run({"B", "boot.bsc", "B:"}).status, 0);
    Bytes expected = DiskPattern(1440, 2);
    std::copy_n(SectorPattern(0, 1).begin(), 512, expected.begin());
    EXPECT_EQ(ReadFileBytes(second), expected);
}

// A letter form names the drive of its letter, in either case.
TEST_F(DriveTest, TheLetterOfTheDriveCountsInEitherCase)
{
    BackImage('A', 1440, 1);
    BackImage('B', 1440, 2);
    BackImage('Y', 1440, 3);
    struct Case {
        const char* drive;
        uint32_t seed;
    };
    std::vector<Case> cases = {{"a:", 1}, {"B", 2}, {"b:\\", 2}};
    // Wine's DOS calls only A: and B: floppy drives, and Y: a fixed disk.
    if (runner.family() == Family::Windows95) {
        const RunResult result = Run({"S", "y", "boot.bsc"});
        EXPECT_EQ(result.err, Start() + OpenFailure("Y: is not a floppy drive"));
    } else {
        cases.insert(cases.end(), {{"y", 3}, {"Y:", 3}});
    }
    for (const auto& c : cases) {
        const RunResult result = Run({"S", c.drive, "boot.bsc"});
        EXPECT_EQ(result.status, 0) << c.drive;
        EXPECT_EQ(ReadFileBytes(Path("boot.bsc")), SectorPattern(0, c.seed)) << c.drive;
    }
}

// On the NT family a drive that is not there does not open, and the line
// after the message says why: on Linux which variable would name a drive,
// on Windows the system's text for the error. On the 95 family the device
// opens for any drive and each transfer fails instead.
TEST_F(DriveTest, ALetterWithNoDriveTouchesNoFile)
{
    WriteFileBytes(Path("old.dsk"), Bytes(1000, 9));
    const RunResult result = Run({"V", "Q:", "old.dsk"});
    EXPECT_EQ(result.status, 2);
    const std::string failure = OpenFailure(!runner.underWine()                   ? "Q: has no drive; VLDK_DRIVE_Q names one"
                                            : runner.family() == Family::Windows95 ? "Invalid drive."
                                                                                   : "File not found.");
    EXPECT_EQ(result.err, Start() + failure);
    EXPECT_EQ(ReadFileBytes(Path("old.dsk")), Bytes(1000, 9));
    EXPECT_EQ(Run({"S", "Q:", "new.bsc"}).err, Start() + failure);
    EXPECT_EQ(Run({"M", "q", "new.dsk"}).err, Start() + MediaTypeLine(0) + failure);
    EXPECT_FALSE(FileExists(Path("new.bsc")));
    EXPECT_FALSE(FileExists(Path("new.dsk")));
}

// A disk of the size of an MSX type, whose boot sector describes none, is
// copied as the type of its size. On the 95 family, where DOS does not tell
// the size of such a disk, a read past its end reports success and moves
// nothing: V cannot tell, and stores zeros there.
TEST_F(DriveTest, VFromASmallerDisk)
{
    BackImage('A', 640, 1);
    const RunResult result = Run({"V", "A:", "disk.dsk"});
    Bytes expected = DiskPattern(640, 1);
    if (runner.family() == Family::Nt) {
        EXPECT_EQ(result.err, Start() + "The disk is 1DD, 8 sectors per track: 640 sectors.\n" + kVProgress);
    } else {
        EXPECT_EQ(result.err, Start() + kVProgress);
        expected.resize(737280, 0);
    }
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(ReadFileBytes(Path("disk.dsk")), expected);
}

// Creating or emptying the drive's own image file would lose the disk
// before it is read: V, S and M refuse it under any name. The 95 family's
// device is no file, so there a drive has nothing to compare.
TEST_F(DriveTest, TheDiskItselfIsNeverTheOutput)
{
    if (runner.family() == Family::Windows95)
        GTEST_SKIP() << "the VWIN32 device tells nothing of the file behind a drive";
    const std::string image = BackImage('A', 1440, 1);
    std::filesystem::create_symlink(image, Path("link.img"));
    for (const char* output : {"drive-A.img", "./drive-A.img", "link.img"}) {
        for (const char* command : {"V", "S", "M"}) {
            const RunResult result = Run({command, "A:", output});
            EXPECT_EQ(result.err, Start() + (command[0] == 'M' ? MediaTypeLine(0) : "")
                                      + "Virtual disk file and Real disk are the same file.\n")
                << command << " " << output;
            EXPECT_EQ(result.status, 2) << command << " " << output;
        }
    }
    EXPECT_EQ(ReadFileBytes(image), DiskPattern(1440, 1));
}

}  // namespace
