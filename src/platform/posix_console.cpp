// The standard streams, whether one is a terminal, and the requests to stop.
#include "posix_errors.h"
#include "windows_api.h"
#include "posix_stops.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

PHANDLER_ROUTINE g_ctrlHandler = nullptr;
std::atomic<bool> g_stopsPassed{false};

// How often a FIFO that no program reads is tried again, in microseconds.
constexpr useconds_t kFifoWait = 20000;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t StopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kStopSignals)
        sigaddset(&signals, signal);
    return signals;
}

// Never runs, the requests being held in every thread: it keeps a request
// that the parent set to be ignored from being lost.
void Unused(int) {}

// The requests to stop are taken one by one by a thread of their own, as
// Windows runs a console's handler: the thread that runs the command never
// sees them, so that no device call is cut short (the floppy driver cancels
// a format that a signal interrupts), and each counts, also two that come
// during one call. A request that the handler declines ends the program as
// the signal does.
void* TakeStops(void*)
{
    const sigset_t stops = StopSignals();
    for (;;) {
        int signal;
        if (sigwait(&stops, &signal) != 0)
            continue;
        g_stopsPassed = true;
        if (g_ctrlHandler(signal == SIGINT ? CTRL_C_EVENT : CTRL_BREAK_EVENT))
            continue;
        std::signal(signal, SIG_DFL);
        pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
        std::raise(signal);
    }
}

bool IsFifo(const char* name)
{
    struct stat status;
    return stat(name, &status) == 0 && S_ISFIFO(status.st_mode);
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

// One routine, which is all the program installs. A reader that goes away
// (SIGPIPE) stops nothing: the command runs to its end and releases the
// disk, and the lines it could not write are lost.
BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE routine, BOOL add)
{
    if (routine == nullptr || !add)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    g_ctrlHandler = routine;
    struct sigaction action = {};
    action.sa_handler = Unused;
    sigemptyset(&action.sa_mask);
    const sigset_t stops = StopSignals();
    for (int signal : kStopSignals) {
        if (sigaction(signal, &action, nullptr) != 0)
            return FailFromErrno();
    }
    if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR)
        return FailFromErrno();
    pthread_t taker;
    const int error = pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    if (error != 0 || (errno = pthread_create(&taker, nullptr, TakeStops, nullptr)) != 0)
        return FailFromErrno();
    pthread_detach(taker);
    return TRUE;
}

// A FIFO that no program reads yet is opened without waiting, again and
// again, until one does or a stop was asked for: the requests never reach
// this thread, and a wait in open(2) would not end.
int OpenUntilStopped(const char* name, int flags, mode_t mode)
{
    for (;;) {
        if (g_stopsPassed) {
            errno = EINTR;
            return -1;
        }
        const int fd = open(name, flags | O_NONBLOCK, mode);
        if (fd >= 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno != ENXIO || !IsFifo(name))
            return -1;
        usleep(kFifoWait);
    }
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
