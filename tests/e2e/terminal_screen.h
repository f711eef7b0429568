// What a terminal shows of the bytes that a program wrote to it.
#pragma once

#include <string>
#include <vector>

struct TerminalScreen {
    // The lines left on the screen, each without its trailing blanks and
    // ended by "\n"; the line the cursor stands on last, if it holds nothing.
    std::string text;
    // Each line as it stood when a carriage return went back over it,
    // without its trailing blanks.
    std::vector<std::string> overdrawn;
    // Control characters other than carriage return and line feed.
    std::string unexpected;
};

// Draws the bytes as a terminal does: a character at the cursor, which then
// moves right; a carriage return to the start of the line; a line feed to
// the same column of the next line.
TerminalScreen DrawOnTerminal(const std::string& bytes);
