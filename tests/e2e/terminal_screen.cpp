/*
 * Replays the bytes written to a terminal into a TerminalScreen. Printable characters are written
 * into a grid of lines at the cursor, each carriage return records the line it goes back over, and
 * any other control character is collected on its own.
 */
#include "terminal_screen.h"

namespace {

std::string WithoutTrailingBlanks(const std::string& line)
{
    const size_t end = line.find_last_not_of(' ');
    return end == std::string::npos ? "" : line.substr(0, end + 1);
}

}  // namespace

TerminalScreen DrawOnTerminal(const std::string& bytes)
{
    TerminalScreen screen;
    std::vector<std::string> lines(1);
    size_t row = 0;
    size_t column = 0;
    for (char c : bytes) {
        if (c == '\r') {
            // The row is saved before the cursor returns, so each redraw of a progress line is
            // kept even though later characters overwrite it.
            screen.overdrawn.push_back(WithoutTrailingBlanks(lines[row]));
            column = 0;
        } else if (c == '\n') {
            if (++row == lines.size())
                lines.emplace_back();
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            screen.unexpected += c;
        } else {
            std::string& line = lines[row];
            // Writing past the end pads with blanks: "ab" written at column 4 with 'x' becomes "ab
            // x".
            if (line.size() <= column)
                line.resize(column + 1, ' ');
            line[column++] = c;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i)
        screen.text += WithoutTrailingBlanks(lines[i]) + (i + 1 < lines.size() ? "\n" : "");
    return screen;
}
