#pragma once

// Reads statement words and arguments from one writable copy of a program line.
// Words are separated by runs of commas, blanks, tabs, CR and LF; an argument is found by
// skipping blanks and tabs (for the last argument also CR and LF) and runs to the next such
// character. A comma is an ordinary character inside an argument. Terminators are
// overwritten with NUL and consumed.
class LineScanner {
  public:
    explicit LineScanner(char* text) : start(text), pos(text) {}
    // The next statement word, or null at the end of the line.
    char* nextWord();
    // The next argument, or null when none is left. `last` for a statement's last argument.
    char* nextArg(bool last);
    // Everything after the character that ended the previous word (may be empty); consumes it.
    char* rest();
    // Characters read so far.
    unsigned offset() const { return static_cast<unsigned>(pos - start); }

  private:
    char* start;
    char* pos;
};
