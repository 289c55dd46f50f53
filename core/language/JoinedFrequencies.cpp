#include "language/JoinedFrequencies.h"

#include <cctype>

namespace {

using Op = Instruction::Op;

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Where a statement's text ends in its line.
std::size_t endOf(const Instruction& s) {
    return s.column + s.source.size();
}

// Whether `next` follows `first` across one comma between two digits.
bool joined(const Instruction& first, const Instruction& next, const Program& program) {
    if (first.op != Op::frequency || next.op != Op::frequency || first.line != next.line)
        return false;
    const std::string& text = program.lineText(first.line);
    const std::size_t comma = endOf(first);
    return comma > 0 && comma + 1 == next.column && next.column < text.size() &&
           text[comma] == ',' && isDigit(text[comma - 1]) && isDigit(text[next.column]);
}

}  // namespace

std::vector<JoinedFrequencies> findJoinedFrequencies(const Program& program) {
    std::vector<JoinedFrequencies> found;
    const std::vector<Instruction>& steps = program.instructions();
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        if (!joined(steps[i], steps[i + 1], program)) continue;
        JoinedFrequencies chain;
        chain.line = steps[i].line;
        chain.hz.push_back(steps[i].arg(0));
        const std::size_t from = steps[i].column;
        while (i + 1 < steps.size() && joined(steps[i], steps[i + 1], program)) {
            ++i;
            chain.hz.push_back(steps[i].arg(0));
        }
        chain.written = program.lineText(chain.line).substr(from, endOf(steps[i]) - from);
        found.push_back(std::move(chain));
    }
    return found;
}
