// The progress line as a console shows it.
#include "../src/image/progress_line.h"
#include "fake_windows_api.h"

#include <gtest/gtest.h>

namespace {

// The name of the disk, then one colon: a drive letter brings its own.
TEST(ProgressLine, NamesTheDiskWithOneColon)
{
    const std::pair<std::string, std::string> cases[] = {
        {"A:", "\rA: sector 306 of 1440  21%  0:00, 0:00 left"},
        {"/dev/fd0", "\r/dev/fd0: sector 306 of 1440  21%  0:00, 0:00 left"},
    };
    for (const auto& [disk, drawn] : cases) {
        g_fakeApi = FakeWindowsApi();
        g_fakeApi.console = true;
        ::testing::internal::CaptureStderr();
        StartProgressLine(disk, 1440);
        ShowProgressLine(306);
        EraseProgressLine();
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed.substr(0, printed.find('\r', 1)), drawn) << disk;
    }
}

}  // namespace
