// Where the parameters of the command line end and its options begin.
#pragma once

// The position of the first option word, or argc when there is none. The
// program name at position 0 is never an option. Where absolute paths begin
// with "/", a word whose part before its last "/" names an existing
// directory is a parameter, not an option.
int FindLeadingCount(int argc, const char* const argv[]);

// When the usage text follows because a word was taken for an option, and
// that word is an absolute path whose folder does not exist, says so first:
// the user meant a parameter. word is the one at the leading count, null
// when there is none.
void ExplainPathTakenForOption(const char* word);
