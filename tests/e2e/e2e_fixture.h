// A test that runs the built program in a temporary folder of its own.
#pragma once

#include "program_runner.h"
#include "../test_files.h"

#include <gtest/gtest.h>

#include <filesystem>

class EndToEndTest : public ::testing::Test {
protected:
    RunResult Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment = {})
    {
        RunResult result = runner.Run(dir.path(), args, environment);
        EXPECT_EQ(result.out, "") << "stdout is never written";
        return result;
    }

    std::string Path(const std::string& name) const { return dir / name; }

    // Linux names drives by path too; Windows (under Wine) by letter alone.
    bool NamesDrivesByPath() const { return !runner.underWine(); }
    std::string Usage() const { return UsageText(NamesDrivesByPath()); }
    std::string NotADrive(const std::string& word) const { return NotADriveLine(word, NamesDrivesByPath()); }

    // A base boot sector file that comes with the tool, in the run's folder.
    void CopyBaseBootSector(const std::string& file = "default.bsc")
    {
        std::filesystem::copy_file(std::string(VELDISK_SOURCE_DIR "/") + file, Path(file));
    }

    // The system's words for a file that is not there.
    std::string NotFound() const { return runner.underWine() ? "File not found." : "No such file or directory"; }

    // What every run that got past the usage check prints first. A base boot
    // sector file named without a folder that is not in the run's folder is
    // named with the folder installed with the program, when it is there.
    std::string Start(const std::string& defaultFile = "default.bsc") const
    {
        return kBanner + DefaultFileLine(FoundBaseBootSector(defaultFile).second);
    }

    // The base boot sector file that the program reads for the name: its
    // path on this host, and the name the program gives it.
    std::pair<std::string, std::string> FoundBaseBootSector(const std::string& name) const
    {
        if (!name.empty() && name.find_first_of("/\\") == std::string::npos && !FileExists(Path(name))) {
            const auto installed = runner.InstalledBaseBootSector(name);
            if (FileExists(installed.first))
                return installed;
        }
        return {name.empty() || name[0] == '/' ? name : Path(name), name};
    }

    TempDir dir;
    ProgramRunner runner;
};
