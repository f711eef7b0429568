// The requests to stop (SIGINT, SIGTERM, SIGHUP) around the calls that must
// not be cut short and the one that must be.
#pragma once

#include <sys/types.h>

#include <csignal>

// Holds the requests to stop for its lifetime: a device call runs whole (the
// floppy driver cancels a format that a signal interrupts), and a stop lands
// between two calls, when the handler runs as the requests are let through.
class StopsHeld {
public:
    StopsHeld();
    ~StopsHeld();
    StopsHeld(const StopsHeld&) = delete;
    StopsHeld& operator=(const StopsHeld&) = delete;

private:
    sigset_t saved_;
};

// open(2), which a request to stop ends while it waits (a FIFO that no
// program reads yet): -1 with errno EINTR. Every other call goes on after
// the handler ran.
int OpenUntilStopped(const char* name, int flags, mode_t mode);
