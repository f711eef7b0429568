#include "interruption.h"

#include "progress_line.h"
#include "../platform/windows_api.h"

#include <atomic>

namespace {

// Written by the handler, which on Windows runs on a thread of its own and
// on Linux inside a signal handler.
std::atomic<int> g_stopRequests{0};
std::atomic<const char*> g_removedOnSecondStop{nullptr};

// How long Windows lets a closing console's program finish: five seconds.
constexpr DWORD kClosingGrace = 4500;

BOOL WINAPI OnStopRequest(DWORD event)
{
    if (++g_stopRequests > 1) {
        const char* unfinished = g_removedOnSecondStop.load();
        if (unfinished != nullptr)
            DeleteFileA(unfinished);
        return FALSE;
    }
    // Windows ends the program once the handler of a closing console
    // returns; waiting here gives the command the time to release the disk.
    if (event == CTRL_CLOSE_EVENT)
        Sleep(kClosingGrace);
    return TRUE;
}

}  // namespace

void WatchForInterruptions() { SetConsoleCtrlHandler(OnStopRequest, TRUE); }

void RemoveOnSecondStop(const char* name) { g_removedOnSecondStop.store(name); }

void ForgetStopRequest() { g_stopRequests = 0; }

bool Interrupted() { return g_stopRequests.load() > 0; }

bool StopRequested(int sector)
{
    if (!Interrupted())
        return false;
    PrintMessage("Interrupted at sector %d.\n", sector);
    return true;
}
