// The standard streams, whether one is a terminal, and the requests to stop.
#include "posix_errors.h"
#include "windows_api.h"
#include "posix_stops.h"

#include <cerrno>
#include <csignal>
#include <cstdint>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

PHANDLER_ROUTINE g_ctrlHandler = nullptr;
volatile sig_atomic_t g_stopsPassed = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t StopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kStopSignals)
        sigaddset(&signals, signal);
    return signals;
}

// Installs the handler for every request to stop, with flags.
bool InstallHandler(void (*handler)(int), int flags)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    for (int signal : kStopSignals) {
        if (sigaction(signal, &action, nullptr) != 0)
            return false;
    }
    return true;
}

void PassSignal(int signal)
{
    g_stopsPassed = 1;
    if (g_ctrlHandler(signal == SIGINT ? CTRL_C_EVENT : CTRL_BREAK_EVENT))
        return;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

// The handle of a standard stream is its file descriptor plus one, so that
// none is null.
HANDLE GetStdHandle(DWORD which)
{
    if (which != STD_INPUT_HANDLE && which != STD_OUTPUT_HANDLE && which != STD_ERROR_HANDLE)
        return INVALID_HANDLE_VALUE;
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(STD_INPUT_HANDLE - which + 1));
}

BOOL GetConsoleMode(HANDLE console, LPDWORD mode)
{
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(console)) - 1;
    if (fd < STDIN_FILENO || fd > STDERR_FILENO || !isatty(fd)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *mode = 0;
    return TRUE;
}

// One routine, which is all the program installs. A system call that a
// signal interrupts goes on afterwards, so that the sector in hand is done.
// A reader that goes away (SIGPIPE) stops nothing: the command runs to its
// end and releases the disk, and the lines it could not write are lost.
BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE routine, BOOL add)
{
    if (routine == nullptr || !add)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    g_ctrlHandler = routine;
    if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR || !InstallHandler(PassSignal, SA_RESTART))
        return FailFromErrno();
    return TRUE;
}

StopsHeld::StopsHeld()
{
    const sigset_t stops = StopSignals();
    sigprocmask(SIG_BLOCK, &stops, &saved_);
}

StopsHeld::~StopsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

int OpenUntilStopped(const char* name, int flags, mode_t mode)
{
    const bool watched = g_ctrlHandler != nullptr;
    if (watched)
        InstallHandler(PassSignal, 0);
    // A stop that came before the open would not end its wait.
    int fd = -1;
    if (g_stopsPassed)
        errno = EINTR;
    else
        fd = open(name, flags, mode);
    const int error = errno;
    if (watched)
        InstallHandler(PassSignal, SA_RESTART);
    errno = error;
    return fd;
}

// A byte at a time, so that what follows the line stays for the next read;
// a wait of a fifth of a second at a time, since the stops restart reads.
bool ReadInputLine(std::string& line)
{
    line.clear();
    while (!g_stopsPassed) {
        pollfd input = {STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, 200);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        char byte;
        const ssize_t got = read(STDIN_FILENO, &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return !line.empty();
        if (byte == '\n')
            return true;
        line += byte;
    }
    return false;
}
