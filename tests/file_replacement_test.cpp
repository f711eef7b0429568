// How a finished image takes the place of the file it replaces, over a
// Windows API that records the calls: written out before it moves, moved
// with write-through, and on the 95 family, whose old file goes first, kept
// under its temporary name when the move fails.
#include "../src/image/file_replacement.h"
#include "fake_windows_api.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Calls = std::vector<std::string>;

class FileReplacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_fakeApi = FakeWindowsApi();
        WriteFileBytes(replaced, Bytes(512, 1));
    }

    // The new image, written and closed as OutputFile closes it.
    bool WriteNewImage()
    {
        std::FILE* stream = std::fopen(temporary.c_str(), "wb");
        std::fwrite(Bytes(512, 2).data(), 1, 512, stream);
        return CloseOnDisk(stream);
    }

    bool Replace()
    {
        ::testing::internal::CaptureStderr();
        const bool placed = PutInPlace(left, replaced, "game.dsk");
        printed = ::testing::internal::GetCapturedStderr();
        return placed;
    }

    TempDir dir;
    const std::string replaced = dir / "game.dsk";
    const std::string temporary = dir / "vld1234.TMP";
    std::string left = temporary;
    std::string printed;
};

TEST_F(FileReplacementTest, TheImageIsWrittenOutThenMovedWithWriteThrough)
{
    ASSERT_TRUE(WriteNewImage());
    ASSERT_TRUE(Replace());
    EXPECT_EQ(g_fakeApi.calls, (Calls{"FlushFileBuffers stream", "MoveFileExA " + temporary + " " + replaced + " 00000009"}));
    EXPECT_EQ(ReadFileBytes(replaced), Bytes(512, 2));
    EXPECT_EQ(left, "");
    EXPECT_EQ(printed, "");
}

// A flush that fails is a failed close: OutputFile then moves nothing.
TEST_F(FileReplacementTest, AFlushThatFailsIsAFailedClose)
{
    g_fakeApi.flushFails = true;
    EXPECT_FALSE(WriteNewImage());
    EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
    EXPECT_EQ(g_fakeApi.calls, Calls{"FlushFileBuffers stream"});
    EXPECT_EQ(ReadFileBytes(replaced), Bytes(512, 1));
}

TEST_F(FileReplacementTest, The95FamilyDeletesTheOldFileThenMoves)
{
    g_fakeApi.moveExError = ERROR_CALL_NOT_IMPLEMENTED;
    ASSERT_TRUE(WriteNewImage());
    ASSERT_TRUE(Replace());
    EXPECT_EQ(g_fakeApi.calls, (Calls{"FlushFileBuffers stream", "MoveFileExA " + temporary + " " + replaced + " 00000009",
                                      "DeleteFileA " + replaced, "MoveFileA " + temporary + " " + replaced}));
    EXPECT_EQ(ReadFileBytes(replaced), Bytes(512, 2));
    EXPECT_EQ(left, "");
}

// The old file is gone: the new image stays in the temporary file, which
// the last line names.
TEST_F(FileReplacementTest, AFailedMoveOnThe95FamilyKeepsTheTemporaryFile)
{
    g_fakeApi.moveExError = ERROR_CALL_NOT_IMPLEMENTED;
    g_fakeApi.moveError = ERROR_LOCK_VIOLATION;
    ASSERT_TRUE(WriteNewImage());
    EXPECT_FALSE(Replace());
    EXPECT_EQ(printed, "Can't put the new Virtual disk file in place of game.dsk.\ngame.dsk: Windows error 33\n"
                       "The new image is in " + temporary + "; game.dsk could not be replaced.\n");
    EXPECT_EQ(left, "") << "the temporary file is no longer to be removed";
    EXPECT_EQ(ReadFileBytes(temporary), Bytes(512, 2));
}

// On the NT family the old file stays whole when the move fails, and the
// temporary file is left to its owner to remove.
TEST_F(FileReplacementTest, AFailedMoveOnTheNtFamilyLeavesTheOldFile)
{
    g_fakeApi.moveExError = ERROR_LOCK_VIOLATION;
    ASSERT_TRUE(WriteNewImage());
    EXPECT_FALSE(Replace());
    EXPECT_EQ(printed, "Can't put the new Virtual disk file in place of game.dsk.\ngame.dsk: Windows error 33\n");
    EXPECT_EQ(left, temporary);
    EXPECT_EQ(ReadFileBytes(replaced), Bytes(512, 1));
}

// A file whose place cannot be taken (access denied) is rewritten in place
// from the finished temporary file, room for it reserved first, and ended
// where the new image ends; then the temporary file goes.
TEST_F(FileReplacementTest, AFileThatCannotBeMovedOverIsRewrittenInPlace)
{
    g_fakeApi.moveExError = ERROR_ACCESS_DENIED;
    WriteFileBytes(replaced, Bytes(2048, 1));
    ASSERT_TRUE(WriteNewImage());
    ASSERT_TRUE(Replace());
    EXPECT_EQ(ReadFileBytes(replaced), Bytes(512, 2));
    EXPECT_EQ(g_fakeApi.calls, (Calls{"FlushFileBuffers stream", "MoveFileExA " + temporary + " " + replaced + " 00000009",
                                      "ReserveFileSpace 512", "EndFileAt 512", "FlushFileBuffers stream",
                                      "DeleteFileA " + temporary}));
    EXPECT_EQ(left, "");
    EXPECT_EQ(printed, "");
}

// A copy in place that cannot begin (no room for the new image, a file that
// does not open to be written) leaves the file as it was; the new image
// stays whole in the temporary file, which the last line names.
TEST_F(FileReplacementTest, ACopyInPlaceThatCannotBeginKeepsBothFiles)
{
    const struct {
        const char* what;
        DWORD reserveError;
        bool folder;
        std::string reason;
    } cases[] = {
        {"no room", ERROR_WRITE_FAULT, false, "Windows error 29"},
        {"a folder", 0, true, "Windows error 5"},
    };
    for (const auto& c : cases) {
        g_fakeApi = FakeWindowsApi();
        g_fakeApi.moveExError = ERROR_ACCESS_DENIED;
        g_fakeApi.reserveError = c.reserveError;
        left = temporary;
        if (c.folder) {
            std::filesystem::remove(replaced);
            std::filesystem::create_directory(replaced);
        }
        ASSERT_TRUE(WriteNewImage());
        EXPECT_FALSE(Replace());
        EXPECT_EQ(printed, "Can't write the new Virtual disk file into game.dsk.\ngame.dsk: " + c.reason
                               + "\ngame.dsk is as it was; the new image is in " + temporary + ".\n")
            << c.what;
        EXPECT_EQ(left, "") << c.what;
        EXPECT_EQ(ReadFileBytes(temporary), Bytes(512, 2)) << c.what;
        if (!c.folder) {
            EXPECT_EQ(ReadFileBytes(replaced), Bytes(512, 1)) << c.what;
        }
    }
}

}  // namespace
