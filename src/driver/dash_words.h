// Words that begin with "-": Linux programs take their options so, and this
// one does not. Such a word is never taken for a parameter, nor passed over
// as an unknown option, so that "-V" does not leave a write unverified.
#pragma once

// Prints a line for the first word after the command word that begins with
// "-" and is more than "-" alone, naming the option meant where there is
// one and, for a word that may be a file's name, how to name that file
// ("./-game.dsk"), and returns false; true when there is none. A word that
// an option takes as its value ("/B" "-x.bsc") is that option's, whatever
// it holds.
bool RefuseDashWords(int argc, const char* const argv[], int leadingCount);
