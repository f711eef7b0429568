// Where the base boot sector file is found.
#pragma once

// A base boot sector file named without a folder that is not in the current
// folder is taken from the folder installed with the program, when it is
// there; g_baseBootSectorFile then names it with that folder.
void FindBaseBootSectorFile();
