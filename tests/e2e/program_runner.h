// Runs the built program as a user would and backs drive letters with image
// files. Natively a drive is backed through VLDK_DRIVE_x; under Wine (when
// VLDK_TEST_WINE names Wine's loader) through the dosdevices of WINEPREFIX,
// where "x::" is the raw device of drive x:. VLDK_TEST_PROGRAM names the
// program to run and VLDK_TEST_FAMILY ("nt" or "95") the Windows family it
// runs as.
#pragma once

#include "../program_texts.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <csignal>

#include <sys/types.h>

struct RunResult {
    int status = -1;
    // Under Wine, "\r\n" at the ends of lines is folded to "\n"; on a
    // terminal, the bytes as the terminal received them.
    std::string err;
    std::string out;
};

enum class Family { Nt, Windows95 };

// An answer on the program's standard input: once stderr holds the text
// (after where the answer before found its own), the action runs with the
// program's process id (under strace, the traced program's), then the line
// is written.
struct Reply {
    std::string waitFor;
    std::function<void(pid_t)> act;
    std::string line;
};

class ProgramRunner {
public:
    ProgramRunner();
    ~ProgramRunner();
    ProgramRunner(const ProgramRunner&) = delete;
    ProgramRunner& operator=(const ProgramRunner&) = delete;

    // Runs the program in the folder cwd with the arguments and, on top of
    // an environment without VLDK and any drive setting, the variables given.
    RunResult Run(const std::string& cwd, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& environment = {}) const;

    // Makes drive letter (A to Z) a drive whose disk is the image file.
    void BackDrive(char letter, const std::string& image);

    // Under Wine: makes drive letter (A to Z) stand for a folder alone, as
    // a letter over a mounted volume does, with no device of its own.
    void MapDriveToFolder(char letter, const std::string& folder);

    // Runs the program from then on as that user, with those supplementary
    // groups (root can switch).
    void RunAs(uid_t user, gid_t group, const std::vector<gid_t>& groups = {})
    {
        user_ = std::make_pair(user, group);
        groups_ = groups;
    }

    // Runs the program from then on with its stderr on a pseudo-terminal, or
    // again without one.
    void UseTerminal(bool onTerminal) { onTerminal_ = onTerminal; }

    // Runs the program from then on under strace, which makes each of its
    // transfers (pread and pwrite) take 3 ms: a slow drive (natively only).
    void UseSlowDrive(bool slow) { slowDrive_ = slow; }

    // Sends SIGINT to the program once what it drew on the terminal holds the
    // text, or each of the signals given, one right after the other or gap
    // milliseconds apart; empty text sends nothing.
    void InterruptWhenDrawn(const std::string& text, const std::vector<int>& signals = {SIGINT}, int gap = 0)
    {
        interruptText_ = text;
        interruptSignals_ = signals;
        interruptGap_ = gap;
    }

    // Gives the program a pipe for its standard input from then on, which
    // answers with the replies in order and is closed after the last; with
    // none, the run goes on as before, with the input of the tests.
    void AnswerInput(const std::vector<Reply>& replies) { replies_ = replies; }

    bool underWine() const { return !wine_.empty(); }

    // Where the program finds an installed base boot sector of that name, as
    // a path of this host, and how the program names it.
    std::pair<std::string, std::string> InstalledBaseBootSector(const std::string& name) const;
    Family family() const { return family_; }

private:
    std::string program_;
    std::string wine_;
    Family family_;
    std::map<std::string, std::string> drives_;  // VLDK_DRIVE_x natively
    std::vector<std::string> links_;             // dosdevices entries under Wine
    std::optional<std::pair<uid_t, gid_t>> user_;
    std::vector<gid_t> groups_;
    bool onTerminal_ = false;
    bool slowDrive_ = false;
    std::string interruptText_;
    std::vector<int> interruptSignals_;
    int interruptGap_ = 0;
    std::vector<Reply> replies_;

    void Answer(pid_t child, int input, const std::string& errPath) const;
};

// Why a slow drive cannot be made here, or empty when it can.
std::string SlowDriveUnavailable();

// In a child process: runs the command of those words, or ends.
[[noreturn]] void ExecWords(std::vector<std::string>& words);
