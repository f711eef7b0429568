// The live line under the progress line of V, R and R's verification while
// the standard error stream is a terminal: the sector being worked on, how
// far the command has come, the time it took and an estimate of what is
// left. Redrawn in place for each sector, and erased with spaces before any
// other line and at the end, so that what stays on the screen is exactly what
// the command prints without a terminal. Without one, nothing is drawn.
#pragma once

#include <string>

// Starts the clock of a pass over that many sectors of the disk, which the
// line names as its user does.
void StartProgressLine(const std::string& disk, int sectors);

// Draws the line for the sector about to be worked on, counted from 0 as the
// failure lines count it, with how much of the pass is done; once all of
// them are, the last sector at 100%.
void ShowProgressLine(int sector);

// Draws the line for a sector read again, with which try of how many it is:
// "try 3 of 4".
void ShowRetryOnProgressLine(int sector, int attempt, int attempts);

// Erases the line, if it is drawn.
void EraseProgressLine();

// Prints a message line with fprintf to stderr, the live line erased first.
void PrintMessage(const char* format, ...);

// The line after a failed file call, in the form of a drive's reason line:
// the file's name and why the call failed just now.
void PrintFileFailure(const char* name);
