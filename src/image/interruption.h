// Ctrl-C, Ctrl-Break, closing the console, and on Linux SIGINT, SIGTERM and
// SIGHUP: the first asks the command to stop after the track side in hand
// (or the one sector that B, S and M move), so that it releases the disk and
// removes its unfinished file as on every other way out; a second removes
// that file and ends the process at once.
#pragma once

// Installs the handler; main calls it once, before the command runs.
void WatchForInterruptions();

// Whether a stop was asked for.
bool Interrupted();

// The files that a second request, which ends the process at once, removes
// first: the unfinished outputs, two at most (an image and its map). A name
// must stay valid until KeepOnSecondStop is given the same pointer.
void RemoveOnSecondStop(const char* name);
void KeepOnSecondStop(const char* name);

// Whether a stop was asked for before this sector, counted from 0; if so the
// progress line is erased and "Interrupted at sector %d." printed.
bool StopRequested(int sector);

// Forgets a stop asked for while nothing was under way (between the disks of
// a box), which ended the run there and is no failure.
void ForgetStopRequest();
