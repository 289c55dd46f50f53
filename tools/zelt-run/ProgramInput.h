#pragma once
#include <string>

// Reads the whole program from a file, or from standard input for "-", NUL bytes included.
// False with a one-line reason in *error when it cannot be read or is larger than a program
// can be.
bool readProgram(const std::string& source, std::string* text, std::string* error);
