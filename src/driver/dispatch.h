#pragma once

// Runs the command that the first letter of argv[1] names, with the
// parameters before the leading count, and returns whether it succeeded.
// Prints the usage text and ends the process when no command fits; argv ends
// with a null pointer, as main's does.
bool RunCommand(const char* const argv[], int leadingCount);

// Names the base boot sector file that the command reads when no option
// named one: for F and the one-parameter N, the one installed for the media
// type whose file system they make.
void ChooseBaseBootSectorFile(const char* commandWord, int leadingCount);
