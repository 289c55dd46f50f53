#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

// The editor's colouring of program text, one line at a time: statement words, numbers with
// their units, label names, the text of a print statement and comments. Statements and their
// arguments are found as the parser finds them (StatementTable), so a word coloured as an
// argument is one the engine reads as an argument. Works on the bytes of a line, without a
// window.
enum class ProgramStyle { plain = 0, statement, number, label, text, comment };

struct StyleRun {
    std::size_t start;  // byte offset in the line
    std::size_t length;
    ProgramStyle style;
};

// Runs in order, covering the whole line (without its line break) with no gap; neighbouring
// runs differ in style.
std::vector<StyleRun> styleProgramLine(std::string_view line);
