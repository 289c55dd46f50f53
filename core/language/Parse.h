#pragma once
#include <string>

#include "language/Program.h"

// Reads a program text once: lower-cases it (A to Z only), cuts it into lines at each line feed
// (a carriage return right after a line feed belongs to the break, one before it stays in its
// line), cuts each line at its first '#', and reads each line's first 499 characters into
// statements. No I/O, no generator.
//
// Reading stops at the first statement that cannot be read: it becomes an Instruction of
// Op::fault holding the fault text, the last of the program, since nothing after it can run.
// A NUL byte or more than 10000 lines is a fault of the whole text (Program::hasTextFault).
Program parseProgram(const std::string& text);
