// The requests to stop (SIGINT, SIGTERM, SIGHUP) and the one call that
// must end on them.
#pragma once

#include <sys/types.h>

// open(2) to write, which a request to stop ends while it waits for a
// program to read a FIFO: -1 with errno EINTR. The requests reach a thread
// of their own, never the command's (see SetConsoleCtrlHandler), so every
// other call runs whole.
int OpenUntilStopped(const char* name, int flags, mode_t mode);
