#pragma once
#include <string>

// The few capabilities the live display needs, from the terminal's own terminfo entry: cursor
// up, erase to the end of the line, and hiding and showing the cursor.
struct TerminalCapabilities {
    std::string up;           // one line up (empty: the terminal cannot redraw in place)
    std::string eraseLine;    // to the end of the line
    std::string eraseBelow;   // to the end of the screen; may be empty
    std::string clearScreen;  // the cursor home and the screen blank; may be empty
    std::string hideCursor;   // may be empty
    std::string showCursor;   // may be empty

    bool canRedraw() const { return !up.empty() && !eraseLine.empty(); }
    // Reads the entry for $TERM; every field empty when there is none or it is "dumb".
    static TerminalCapabilities forTerminal(int fd);
};

// Columns of the terminal on fd; 80 when unknown.
int terminalWidth(int fd);
// Rows of the terminal on fd; 24 when unknown.
int terminalRows(int fd);

// Whether this process may use the terminal on fd as its own: it is in the terminal's
// foreground, or the terminal is not its controlling one (then job control never stops it).
// False for a descriptor that is no terminal.
bool inTerminalForeground(int fd);
