#pragma once
#include <string>

// Columns on a terminal, for UTF-8 text: a wide (East Asian) character takes two, a combining
// mark none. Control characters show as a blank and bytes that are not UTF-8 as '?', so that
// a line never moves the cursor on its own.

// The text as it is shown: control characters and broken bytes replaced.
std::string printable(const std::string& utf8);
int displayWidth(const std::string& utf8);
// The longest start of the printable text that takes at most `columns` columns; never splits
// a character.
std::string cutToWidth(const std::string& utf8, int columns);
// Blanks added up to `columns` columns.
std::string padToWidth(const std::string& utf8, int columns);
