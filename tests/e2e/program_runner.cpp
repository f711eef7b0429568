/*
 * Runs the program in a child process whose environment keeps no VLDK variable but VLDK_TEST_ ones
 * and adds the backed drives. The child can run as another user, with stderr on a pseudo-terminal,
 * with a pipe of replies on stdin, or under strace that slows its transfers. Natively a drive is
 * an environment variable; under Wine it is a symlink in dosdevices, and links_ holds each one so
 * the destructor removes it. Run forks, and the parent first feeds the replies through Answer,
 * then reads the terminal and sends any interrupt signals, then reaps the child and reads stdout
 * and stderr back from files in cwd, which it deletes.
 */
#include "program_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <cerrno>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Walked in the child to find the VLDK variables to drop.
extern char** environ;

namespace {

// An unset variable and an empty one both give the fallback.
std::string Environment(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

std::string DosDevices()
{
    return Environment("WINEPREFIX", (Environment("HOME", "/root") + "/.wine").c_str()) + "/dosdevices/";
}

// A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Windows' text streams end lines with "\r\n".
std::string FoldLineEnds(const std::string& text)
{
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a "\r" right before "\n" is dropped: "a\r\nb\r" becomes "a\nb\r".
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            lines += text[i];
    }
    return lines;
}

// The program that strace started, its only child.
pid_t TracedChild(pid_t tracer)
{
    // Polls up to 1000 times, 1 ms apart, about a second in all; -1 if strace has started no child
    // by then. std::stol reads the first id of the space-separated list.
    for (int tries = 0; tries < 1000; ++tries) {
        const std::string children = ReadAll("/proc/" + std::to_string(tracer) + "/task/" + std::to_string(tracer)
                                             + "/children");
        if (!children.empty())
            return static_cast<pid_t>(std::stol(children));
        usleep(1000);
    }
    return -1;
}

// Put before the program's words when slowDrive_ is set.
const char* const kSlowDrive[] = {"strace", "-o", "/dev/null", "-e", "inject=pread64,pwrite64:delay_enter=3000"};

}  // namespace

std::string SlowDriveUnavailable()
{
    // Injecting a 1 ms delay into getpid of "true" succeeds only where this strace can inject
    // delays.
    return std::system("strace -o /dev/null -e inject=getpid:delay_enter=1 true >/dev/null 2>&1") == 0
        ? ""
        : "strace cannot inject delays here (package strace)";
}

// Only the exact text "95" selects Windows95.
ProgramRunner::ProgramRunner()
    : program_(Environment("VLDK_TEST_PROGRAM", VELDISK_PROGRAM)),
      wine_(Environment("VLDK_TEST_WINE", "")),
      family_(Environment("VLDK_TEST_FAMILY", "nt") == "95" ? Family::Windows95 : Family::Nt)
{
}

ProgramRunner::~ProgramRunner()
{
    for (const auto& link : links_) {
        std::error_code error;
        // Failures to remove are ignored, so the destructor never throws.
        std::filesystem::remove(link, error);
    }
}

void ProgramRunner::BackDrive(char letter, const std::string& image)
{
    // Made absolute because the child changes into cwd before the path is used.
    const std::string absolute = std::filesystem::absolute(image).string();
    if (!underWine()) {
        drives_[std::string("VLDK_DRIVE_") + letter] = absolute;
        return;
    }
    // Under Wine the letter is the image's folder, and "x::" links to the image itself as the raw
    // device.
    MapDriveToFolder(letter, std::filesystem::path(absolute).parent_path().string());
    const std::string device = DosDevices() + static_cast<char>(std::tolower(letter)) + "::";
    std::filesystem::create_symlink(absolute, device);
    links_.push_back(device);
}

void ProgramRunner::MapDriveToFolder(char letter, const std::string& folder)
{
    const std::string link = DosDevices() + static_cast<char>(std::tolower(letter)) + ":";
    std::error_code error;
    // Both "x:" and "x::" go first, so the directory link does not meet an existing entry and a
    // device link from BackDrive no longer stands beside it.
    std::filesystem::remove(link, error);
    std::filesystem::remove(link + ":", error);
    std::filesystem::create_directory_symlink(std::filesystem::absolute(folder), link);
    links_.push_back(link);
}

// Beside the program on Windows, where Wine's drive Z: is the host's root;
// in share/veldisk/ of the program's prefix on Linux.
std::pair<std::string, std::string> ProgramRunner::InstalledBaseBootSector(const std::string& name) const
{
    const std::filesystem::path folder = std::filesystem::path(program_).parent_path();
    if (!underWine()) {
        const std::string path = (folder.parent_path() / "share" / "veldisk" / name).string();
        return {path, path};
    }
    const std::string path = (folder / name).string();
    std::string shown = "Z:" + path;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    return {path, shown};
}

// Reads stderr's file as the program writes it, for each reply's text in
// turn; stops early when the program has ended. The pipe is closed at the
// end, which is the end of input.
void ProgramRunner::Answer(pid_t child, int input, const std::string& errPath) const
{
    // With SIGPIPE ignored, writing to a program that has closed its input fails with an error
    // instead of ending the test process.
    signal(SIGPIPE, SIG_IGN);
    size_t from = 0;
    for (const Reply& reply : replies_) {
        size_t found = std::string::npos;
        // Up to 6000 tries, 5 ms apart, about 30 s for each reply. WNOWAIT looks at an ended child
        // without reaping it, so the waitpid in Run still gets its status.
        for (int tries = 0; tries < 6000; ++tries) {
            const std::string err = ReadAll(errPath);
            // The search starts after the previous reply's match, so a text repeated on stderr
            // answers successive replies in turn.
            found = (underWine() ? FoldLineEnds(err) : err).find(reply.waitFor, from);
            siginfo_t ended = {};
            if (found != std::string::npos || waitid(P_PID, child, &ended, WEXITED | WNOHANG | WNOWAIT) != 0
                || ended.si_pid != 0)
                break;
            usleep(5000);
        }
        // A text that never appears drops this reply and every later one; the pipe is then closed.
        if (found == std::string::npos)
            break;
        from = found + reply.waitFor.size();
        if (reply.act)
            reply.act(slowDrive_ && !underWine() ? TracedChild(child) : child);
        if (write(input, reply.line.data(), reply.line.size()) < 0)
            break;
    }
    close(input);
}

RunResult ProgramRunner::Run(const std::string& cwd, const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& environment) const
{
    const std::string outPath = cwd + "/.stdout";
    const std::string errPath = cwd + "/.stderr";
    std::vector<std::string> words;
    if (slowDrive_ && !underWine())
        words.assign(std::begin(kSlowDrive), std::end(kSlowDrive));
    if (underWine())
        words.push_back(wine_);
    words.push_back(program_);
    words.insert(words.end(), args.begin(), args.end());

    // A pseudo-terminal: this side reads what the program writes to the other.
    // Both are open before the program starts, so that reading ends only
    // once the program has closed its side.
    int terminal = -1;
    int programSide = -1;
    if (onTerminal_) {
        // Both ends close on exec; the program keeps its side only through the dup2 onto stderr,
        // which does not carry close-on-exec.
        terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0
            || (programSide = open(ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC)) < 0)
            throw std::runtime_error("no pseudo-terminal");
    }
    int input[2] = {-1, -1};
    // Without replies input stays {-1, -1} and the child keeps the tests' stdin.
    if (!replies_.empty() && pipe2(input, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        std::vector<std::string> unset;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string entry = *variable;
            // The names are gathered first and unset after, since unsetenv changes environ while
            // it is being walked.
            if (entry.rfind("VLDK", 0) == 0 && entry.rfind("VLDK_TEST_", 0) != 0)
                unset.push_back(entry.substr(0, entry.find('=')));
        }
        for (const auto& name : unset)
            unsetenv(name.c_str());
        for (const auto& [name, value] : drives_)
            setenv(name.c_str(), value.c_str(), 1);
        // Set after the drives, so a variable given by the caller wins over a drive setting of the
        // same name.
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        if (underWine())
            setenv("WINEDEBUG", "-all", 1);
        // LeakSanitizer cannot look at a program that strace traces.
        if (slowDrive_)
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = onTerminal_ ? programSide : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // 127, as a shell reports a command it cannot start.
        if (out < 0 || err < 0 || chdir(cwd.c_str()) != 0)
            _exit(127);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (input[0] >= 0)
            dup2(input[0], STDIN_FILENO);
        // Root's supplementary groups go too, so that the user has only
        // the permissions of its own.
        if (user_ && (setgroups(groups_.size(), groups_.data()) != 0 || setgid(user_->second) != 0 || setuid(user_->first) != 0))
            _exit(127);
        ExecWords(words);
    }
    if (input[0] >= 0) {
        close(input[0]);
        Answer(child, input[1], errPath);
    }
    RunResult result;
    if (onTerminal_) {
        // Closing this copy leaves the child's as the only one, so read fails once the program's
        // side closes.
        close(programSide);
        // Read as the program writes, or it waits once the terminal is full;
        // the read fails once the program's side is closed.
        char chunk[4096];
        bool interrupted = interruptText_.empty();
        // EINTR retries with nothing appended; any other failure or a zero count ends the loop.
        for (ssize_t count; (count = read(terminal, chunk, sizeof chunk)) > 0 || (count < 0 && errno == EINTR);) {
            result.err.append(chunk, count > 0 ? static_cast<size_t>(count) : 0);
            // Searched over all text received so far, so a text split across reads still matches;
            // signals go only once.
            if (!interrupted && result.err.find(interruptText_) != std::string::npos) {
                const pid_t program = slowDrive_ && !underWine() ? TracedChild(child) : child;
                for (size_t i = 0; i < interruptSignals_.size(); ++i) {
                    if (i > 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(interruptGap_));
                    kill(program, interruptSignals_[i]);
                }
                interrupted = true;
            }
        }
        close(terminal);
    }
    int status = 0;
    waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = FoldLineEnds(ReadAll(outPath));
    // On a terminal err was filled while reading it.
    if (!onTerminal_)
        result.err = underWine() ? FoldLineEnds(ReadAll(errPath)) : ReadAll(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

void ExecWords(std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // execvp searches PATH for the first word and returns only on failure.
    execvp(argv[0], argv.data());
    _exit(127);
}
