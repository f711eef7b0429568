/*
 * Tests M, which makes a new image from a disk's boot sector, and N, which makes one from a boot
 * sector file, by comparing each result byte for byte with ExpectedNewImage and checking what was
 * printed. Failure cases check that no file appears, an existing one stays as it was, and the disk
 * is left alone.
 */
#include "command_fixture.h"
#include "progress_lines.h"
#include "image_layout.h"

#include "../src/commands/commands.h"

#include <cstdlib>
#include <filesystem>

namespace {

class NewImageTest : public CommandTest {};

// Runs once for each of the four rows of kNewImageLayouts through the instantiation below.
class MakeImageFromDiskLayouts : public NewImageTest, public ::testing::WithParamInterface<NewImageLayout> {};

// The disk is given back before the new file has a byte, and only sector 0
// of it is read. The new file takes its name only once it is complete.
TEST_P(MakeImageFromDiskLayouts, KeepsTheBootSectorAndLaysOutTheMediaType)
{
    const NewImageLayout& layout = GetParam();
    const std::string image = Path("new.dsk");
    // Both start at the opposite of what is expected, so the checks fail if Close never runs the
    // hook.
    std::uintmax_t bytesAtClose = 1;
    bool namedAtClose = true;
    // Records, at the moment the disk is closed, how many bytes the test folder holds and whether
    // the new name exists yet.
    device.onClose = [&] {
        bytesAtClose = BytesInFolder();
        namedAtClose = FileExists(image);
    };
    EXPECT_TRUE(Run([&] { return MakeImageFromDisk("A:", image.c_str(), layout.mediaType, false); }));
    // The fake disk's boot sector may describe another type than the layout, so the expected
    // output carries the mismatch line, which is empty when they agree.
    EXPECT_EQ(printed, kMProgress + MediaMismatchLine(device.disk, layout.mediaType));
    EXPECT_EQ(bytesAtClose, 0u);
    EXPECT_FALSE(namedAtClose);
    // The exact call list proves that sector 0 is the only sector read and that the disk is closed
    // once.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"Open", "Read 0", "Close"}));
    EXPECT_EQ(ReadFileBytes(image), ExpectedNewImage(SectorOf(device.disk, 0), layout));
}

INSTANTIATE_TEST_SUITE_P(MediaTypes, MakeImageFromDiskLayouts, ::testing::ValuesIn(kNewImageLayouts));

TEST_F(NewImageTest, MediaTypesOutsideOneToThreeAreLaidOutAsZero)
{
    const Bytes boot = SectorPattern(0, 5);
    WriteFileBytes(Path("boot.bsc"), boot);
    // Seven, minus one and four lie outside the table; each must give the type 0 layout, and
    // ASSERT stops at the first run that fails.
    for (int mediaType : {7, -1, 4}) {
        ASSERT_TRUE(Run([&] { return MakeImageFromFile(Path("boot.bsc").c_str(), Path("new.dsk").c_str(), mediaType); }));
        EXPECT_EQ(ReadFileBytes(Path("new.dsk")), ExpectedNewImage(boot, kNewImageLayouts[0])) << mediaType;
    }
}

TEST_F(NewImageTest, MCreatesNoFileWhenTheDiskDoesNotOpen)
{
    device.failOpen = true;
    EXPECT_FALSE(Run([&] { return MakeImageFromDisk("A:", Path("new.dsk").c_str(), 0, false); }));
    EXPECT_EQ(printed, kOpenFailureLines);
    EXPECT_FALSE(FileExists(Path("new.dsk")));
}

TEST_F(NewImageTest, MMakesNoFileWhenSector0CannotBeRead)
{
    device.unreadable.insert(0);
    EXPECT_FALSE(Run([&] { return MakeImageFromDisk("A:", Path("new.dsk").c_str(), 2, false); }));
    EXPECT_EQ(printed, std::string(kMProgress) + "Can't read Real disk.\n");
    EXPECT_FALSE(FileExists(Path("new.dsk")));
}

TEST_F(NewImageTest, MWithAFileThatCannotBeCreatedLeavesTheDiskAlone)
{
    // A path in a directory that does not exist; the empty call list shows the output file is
    // tried before the disk is opened.
    EXPECT_FALSE(Run([&] { return MakeImageFromDisk("A:", Path("no/dir/new.dsk").c_str(), 0, false); }));
    EXPECT_EQ(printed, "Can't open output Virtual disk file\n" + FileLine(Path("no/dir/"), "No such file or directory"));
    EXPECT_EQ(device.calls, std::vector<std::string>{});
}

TEST_F(NewImageTest, AFullVolumeGivesOneMessage)
{
    WriteFileBytes(Path("boot.bsc"), SectorPattern(0));
    // On Linux /dev/full opens but every write fails with no space left, so both commands reach
    // the write and must report it once.
    const std::string full = "Can't write Virtual disk file.\n" + FileLine("/dev/full", "No space left on device");
    EXPECT_FALSE(Run([&] { return MakeImageFromDisk("A:", "/dev/full", 0, false); }));
    EXPECT_EQ(printed, kMProgress + MediaMismatchLine(device.disk, 0) + full);
    EXPECT_FALSE(Run([&] { return MakeImageFromFile(Path("boot.bsc").c_str(), "/dev/full", 3); }));
    EXPECT_EQ(printed, kNProgress + MediaMismatchLine(SectorPattern(0), 3) + full);
}

TEST_F(NewImageTest, NTakesOnlyTheFirst512BytesOfItsSource)
{
    // Two patterned sectors cut to 600 bytes, so 88 bytes follow the first sector; the expected
    // image copies only the first 512.
    Bytes source = DiskPattern(2, 6);
    source.resize(600);
    WriteFileBytes(Path("boot.bsc"), source);
    EXPECT_TRUE(Run([&] { return MakeImageFromFile(Path("boot.bsc").c_str(), Path("new.dsk").c_str(), 2); }));
    EXPECT_EQ(printed, kNProgress + MediaMismatchLine(source, 2));
    EXPECT_EQ(ReadFileBytes(Path("new.dsk")), ExpectedNewImage(source, kNewImageLayouts[2]));
}

// A source that cannot give its boot sector leaves an existing file of the
// new name as it was, and makes none where there was none.
TEST_F(NewImageTest, NWithAMissingOrShortSourceLeavesTheNewNameAsItWas)
{
    // keep.dsk holds known content that every failed run must leave as it was; none.dsk must never
    // appear.
    WriteFileBytes(Path("keep.dsk"), DiskPattern(1440, 4));
    for (const char* newName : {"keep.dsk", "none.dsk"}) {
        EXPECT_FALSE(Run([&] { return MakeImageFromFile(Path("missing.bsc").c_str(), Path(newName).c_str(), 0); }));
        EXPECT_EQ(printed, "Can't open input Virtual disk file\n" + FileLine(Path("missing.bsc"), "No such file or directory"));
        for (size_t size : {size_t{0}, size_t{100}, size_t{511}}) {
            WriteFileBytes(Path("short.bsc"), Bytes(size, 3));
            EXPECT_FALSE(Run([&] { return MakeImageFromFile(Path("short.bsc").c_str(), Path(newName).c_str(), 0); }));
            EXPECT_EQ(printed, std::string(kNProgress) + "Can't read Virtual disk file.\n"
                                   + FileLine(Path("short.bsc"), std::to_string(size) + " bytes, shorter than one 512-byte sector"))
                << size;
        }
    }
    EXPECT_EQ(ReadFileBytes(Path("keep.dsk")), DiskPattern(1440, 4));
    EXPECT_FALSE(FileExists(Path("none.dsk")));
}

TEST_F(NewImageTest, NRefusesASourceThatIsTheNewFileUnderAnyName)
{
    const Bytes source = DiskPattern(1440, 2);
    WriteFileBytes(Path("game.dsk"), source);
    std::filesystem::create_directory(Path("sub"));
    std::filesystem::create_symlink(Path("game.dsk"), Path("link.dsk"));
    std::filesystem::create_hard_link(Path("game.dsk"), Path("hard.dsk"));
    // The same file reached by its own path, through a directory and back up, through a symbolic
    // link and through a hard link.
    const std::string spellings[] = {Path("game.dsk"), Path("sub/../game.dsk"), Path("./link.dsk"), Path("hard.dsk")};
    for (const std::string& newName : spellings) {
        EXPECT_FALSE(Run([&] { return MakeImageFromFile(Path("game.dsk").c_str(), newName.c_str(), 0); }));
        EXPECT_EQ(printed, "Source and new virtual disk file are the same file.\n") << newName;
        EXPECT_EQ(ReadFileBytes(Path("game.dsk")), source) << newName;
    }
}

TEST_F(NewImageTest, NWithANewFileThatCannotBeCreated)
{
    WriteFileBytes(Path("boot.bsc"), SectorPattern(0));
    EXPECT_FALSE(Run([&] { return MakeImageFromFile(Path("boot.bsc").c_str(), Path("no/dir/x.dsk").c_str(), 0); }));
    EXPECT_EQ(printed, "Can't open output Virtual disk file\n" + FileLine(Path("no/dir/"), "No such file or directory"));
    EXPECT_EQ(device.opens, 0);
}

}  // namespace
