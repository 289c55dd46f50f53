#include "ProgramInput.h"

#include <unistd.h>

#include <utility>

#include "files/ProgramSource.h"

bool readProgram(const std::string& source, std::string* text, std::string* error) {
    ProgramSource program = source == "-"
                                ? ProgramSource::fromStream(STDIN_FILENO, "standard input")
                                : ProgramSource::fromFile(source);
    if (!program.ok) {
        text->clear();
        *error = program.reason;
        return false;
    }
    *text = std::move(program.text);
    return true;
}
