// The standard streams, whether one is a terminal, and the requests to stop.
#include "posix_errors.h"

#include <csignal>
#include <cstdint>

#include <unistd.h>

namespace {

PHANDLER_ROUTINE g_ctrlHandler = nullptr;

void PassSignal(int signal)
{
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
BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE routine, BOOL add)
{
    if (routine == nullptr || !add)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    g_ctrlHandler = routine;
    struct sigaction action = {};
    action.sa_handler = PassSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        if (sigaction(signal, &action, nullptr) != 0)
            return FailFromErrno();
    }
    return TRUE;
}
