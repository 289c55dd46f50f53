#pragma once
// Small programs for the golden traces: each statement with its arguments and faults, and the
// language's quirks (the 500-character line cut, labels, statements after a jump, carriage
// returns, words and numbers, repeat nesting, cycle dwells, sweeps and walks).
#include <string>
#include <vector>

namespace golden {

struct NamedProgram {
    std::string name;  // a file name: lower case, digits and dashes
    std::string text;
};

std::vector<NamedProgram> statementPrograms();

}  // namespace golden
