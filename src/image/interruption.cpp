#include "interruption.h"

#include "progress_line.h"
#include "../platform/windows_api.h"

#include <atomic>

namespace {

// Written by the handler, which on Windows runs on a thread of its own and
// on Linux inside a signal handler.
std::atomic<int> g_stopRequests{0};
// The unfinished outputs: an image and its map.
std::atomic<const char*> g_removedOnSecondStop[2] = {{nullptr}, {nullptr}};

// How long Windows lets a closing console's program finish: five seconds.
constexpr DWORD kClosingGrace = 4500;

BOOL WINAPI OnStopRequest(DWORD event)
{
    if (++g_stopRequests > 1) {
        for (auto& slot : g_removedOnSecondStop) {
            const char* unfinished = slot.load();
            if (unfinished != nullptr)
                DeleteFileA(unfinished);
        }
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

void RemoveOnSecondStop(const char* name)
{
    for (auto& slot : g_removedOnSecondStop) {
        const char* empty = nullptr;
        if (slot.compare_exchange_strong(empty, name))
            return;
    }
}

void KeepOnSecondStop(const char* name)
{
    for (auto& slot : g_removedOnSecondStop) {
        const char* held = name;
        slot.compare_exchange_strong(held, nullptr);
    }
}

void ForgetStopRequest() { g_stopRequests = 0; }

bool Interrupted() { return g_stopRequests.load() > 0; }

bool StopRequested(int sector)
{
    if (!Interrupted())
        return false;
    PrintMessage("Interrupted at sector %d.\n", sector);
    return true;
}
