#include "language/Parse.h"

#include <algorithm>
#include <cstring>

#include "language/Convert.h"
#include "language/Duration.h"
#include "language/LineScanner.h"
#include "language/StatementTable.h"

namespace {

using Op = Instruction::Op;

// Longest dwell the time grammar accepts, in seconds; its milliseconds still fit an int.
constexpr double kMaxDwellSeconds = 2147480.0;
constexpr double kMaxCycleCount = 2147480000.0;

// 'a' -> 0, 'b' -> 1, anything else -> -1.
int channelIndex(const char* name) {
    if (std::strcmp(name, "a") == 0) return 0;
    if (std::strcmp(name, "b") == 0) return 1;
    return -1;
}

// `+` and `-` stand for fixed values; anything else must be a number.
bool readOffsetValue(char* arg, Convert& conv, double plusValue, double minusValue, double* value) {
    if (std::strcmp(arg, "+") == 0) {
        *value = plusValue;
        return true;
    }
    if (std::strcmp(arg, "-") == 0) {
        *value = minusValue;
        return true;
    }
    return conv.str2dbl(arg, value);
}

// Reads the statements of one line into `out`; false at a statement that cannot be read.
class LineReader {
  public:
    LineReader(const std::string& lineText, std::uint32_t line, std::vector<Instruction>& out)
        : original(lineText.substr(0, Program::maxLineRead)), line(line), out(out) {
        std::copy(original.begin(), original.end(), buffer);
        buffer[original.size()] = '\0';
    }

    bool read() {
        LineScanner scan(buffer);
        for (char* word = scan.nextWord(); word != nullptr; word = scan.nextWord()) {
            Instruction statement;
            statement.line = line;
            statement.column = static_cast<std::uint32_t>(word - buffer);
            const char* fault = readStatement(word, scan, statement);
            statement.source = sourceOf(statement.column, scan.offset());
            if (fault != nullptr) {
                statement.op = Op::fault;
                statement.text = fault;
                out.push_back(std::move(statement));
                return false;
            }
            out.push_back(std::move(statement));
        }
        return true;
    }

  private:
    std::string sourceOf(std::size_t from, std::size_t to) const {
        std::string source = original.substr(from, to > from ? to - from : 0);
        source.erase(source.find_last_not_of(", \t\r\n") + 1);
        return source;
    }

    // Null when read; otherwise the fault text.
    const char* readStatement(char* word, LineScanner& scan, Instruction& s);
    const char* readArgumentsOf(const StatementArguments& a, Instruction& s);
    const char* readFrequency(char* word, Instruction& s);
    const char* readNumbers(const StatementArguments& a, int from, int count, Instruction& s,
                            const char* fault);
    const char* readShaping(const StatementArguments& a, Instruction& s, const char* syntaxFault,
                            const char* rangeFault, bool refuseZeroStep);

    std::string original;
    std::uint32_t line;
    std::vector<Instruction>& out;
    char buffer[Program::maxLineRead + 1];
    std::string wordFault;
    Convert conv;
};

const char* LineReader::readFrequency(char* word, Instruction& s) {
    s.op = Op::frequency;
    // Converted from a copy, so that the word stays whole for a fault report.
    char copy[Program::maxLineRead + 1];
    std::strncpy(copy, word, sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    if (conv.str2dbl(copy, &s.args[0])) return nullptr;
    wordFault = word;
    return wordFault.c_str();
}

const char* LineReader::readNumbers(const StatementArguments& a, int from, int count,
                                    Instruction& s, const char* fault) {
    for (int i = 0; i < count; ++i) {
        if (a[from + i] == nullptr || !conv.str2dbl(a[from + i], &s.args[i])) return fault;
    }
    return nullptr;
}

const char* LineReader::readShaping(const StatementArguments& a, Instruction& s,
                                    const char* syntaxFault, const char* rangeFault,
                                    bool refuseZeroStep) {
    char* amount = a[0];
    char* step = a[1];
    if (amount == nullptr || step == nullptr) return syntaxFault;
    const std::size_t length = std::strlen(amount);
    const bool percent = length > 1 && amount[length - 1] == '%';
    if (percent) amount[length - 1] = '\0';
    double value = 0.0;
    double stepValue = 0.0;
    if (!conv.str2dbl(amount, &value) || !conv.str2dbl(step, &stepValue)) return syntaxFault;
    if (!percent && stepValue > 2 * value) return rangeFault;
    // A band walked in steps of 0 would never get past its lowest frequency.
    if (refuseZeroStep && value != 0 && stepValue == 0) return rangeFault;
    s.args[0] = percent ? -value : value;
    s.args[1] = stepValue;
    return nullptr;
}

const char* LineReader::readStatement(char* word, LineScanner& scan, Instruction& s) {
    const StatementForm* form = findStatementForm(word);
    if (form == nullptr) return readFrequency(word, s);
    s.op = form->op;
    return readArgumentsOf(readArguments(*form, scan), s);
}

const char* LineReader::readArgumentsOf(const StatementArguments& a, Instruction& s) {
    switch (s.op) {
        case Op::dwell: {
            double seconds = 0.0;
            if (a[0] == nullptr || !parseDuration(a[0], &seconds)) return "dwell:syntax error";
            if (seconds < 0.001 || seconds > kMaxDwellSeconds) return "dwell:value out of range";
            s.args[0] = static_cast<int>(seconds * 1000.0);
            return nullptr;
        }
        case Op::cdwell: {
            double count = 0.0;
            if (a[0] == nullptr || !conv.str2dbl(a[0], &count)) return "cdwell:syntax error";
            if (count < 1.0 || count > kMaxCycleCount) return "cdwell:value out of range";
            s.args[0] = -static_cast<int>(count);
            return nullptr;
        }
        case Op::pause:
            return readNumbers(a, 0, 1, s, "pause:syntax error");
        case Op::print:
            s.text = a[0];
            return s.text.empty() ? "print:syntax error" : nullptr;
        case Op::exit:
            return nullptr;
        case Op::program:
            if (a[0] == nullptr) return "program:syntax error";
            s.channel = channelIndex(a[0]);
            return s.channel < 0 ? "program:invalid channel" : nullptr;
        case Op::wave:
            if (a[0] == nullptr || a[1] == nullptr) return "wave:syntax error";
            if (std::strcmp(a[1], "square") == 0) {
                s.args[0] = 1;
            } else if (std::strcmp(a[1], "sine") == 0) {
                s.args[0] = 0;
            } else {
                return "wave:syntax error";
            }
            return std::strcmp(a[0], "a") != 0 ? "wave:invalid channel" : nullptr;
        case Op::duty:
            if (const char* fault = readNumbers(a, 0, 1, s, "duty:syntax error")) return fault;
            return s.args[0] > 100 ? "duty:value out of range" : nullptr;
        case Op::rawDuty:
            if (const char* fault = readNumbers(a, 0, 1, s, "__duty:syntax error")) return fault;
            return s.args[0] > 127 ? "duty:value out of range" : nullptr;
        case Op::vduty:
            if (const char* fault = readNumbers(a, 0, 4, s, "vduty:syntax error")) return fault;
            return s.args[0] == s.args[2] ? "vduty:x1=x2" : nullptr;
        case Op::pulse:
            if (const char* fault = readNumbers(a, 0, 2, s, "pulse:syntax error")) return fault;
            return s.args[1] > 100 ? "pulse:value out of range" : nullptr;
        case Op::backfreq:
            if (a[0] == nullptr || std::strlen(a[0]) != 1) return "backfreq:syntax error";
            s.channel = channelIndex(a[0]);
            if (const char* fault = readNumbers(a, 1, 2, s, "backfreq:syntax error")) return fault;
            if (s.args[1] > 100) return "backfreq:duty out of range";
            return s.channel < 0 ? "backfreq:invalid channel" : nullptr;
        case Op::vbackfreq:
            if (a[0] == nullptr || std::strlen(a[0]) != 1) return "vbackfreq:syntax error";
            s.channel = channelIndex(a[0]);
            if (const char* fault = readNumbers(a, 1, 3, s, "vbackfreq:syntax error")) return fault;
            if (s.args[2] > 100) return "vbackfreq:value out of range";
            return s.channel < 0 ? "vbackfreq:invalid channel" : nullptr;
        case Op::vgate:
            if (const char* fault = readNumbers(a, 0, 3, s, "vpulse:syntax error")) return fault;
            return s.args[2] > 100 ? "vpulse:value out of range" : nullptr;
        case Op::offset:
            if (a[0] == nullptr || !readOffsetValue(a[0], conv, 100, 0, &s.args[0]))
                return "offset:syntax error";
            return nullptr;
        case Op::rawOffset:
            if (a[0] == nullptr) return "__offset:syntax error";
            // Raw scale: 0 is the full offset, and '-' means the raw value 100.
            if (!readOffsetValue(a[0], conv, 0, 100, &s.args[0])) return "offset:syntax error";
            return nullptr;
        case Op::fuzz:
            return readShaping(a, s, "fuzz:syntax error", "fuzz:value out of range", true);
        case Op::converge:
            return readShaping(a, s, "converge:syntax error", "converge:value out of range", false);
        case Op::sweep:
            if (a[2] == nullptr || !conv.str2dbl(a[0], &s.args[0]) ||
                !conv.str2dbl(a[1], &s.args[1]) || !conv.str2dbl(a[2], &s.args[2])) {
                return "sweep:syntax error";
            }
            return s.args[2] == 0 ? "sweep:value out of range" : nullptr;
        case Op::repeat:
            if (a[0] == nullptr || !conv.str2dbl(a[0], &s.args[0])) return "repeat:syntax error";
            return s.args[0] < 1 || s.args[0] > 4294967295.0 ? "repeat:invalid number" : nullptr;
        case Op::end:
            return a[0] == nullptr || std::strcmp(a[0], "repeat") != 0 ? "end:syntax error"
                                                                       : nullptr;
        case Op::label:
        case Op::gotoLabel:
            if (a[0] == nullptr)
                return s.op == Op::label ? "label:syntax error" : "goto:syntax error";
            s.text = a[0];
            return nullptr;
        case Op::frequency:
        case Op::fault:
            break;
    }
    return "statement:unknown form";
}

}  // namespace

long Program::labelLine(const std::string& name) const {
    const auto found = labels.find(name);
    return found == labels.end() ? -1 : static_cast<long>(found->second);
}

Program parseProgram(const std::string& text) {
    Program program;
    // The text ends at its first NUL byte, which is a fault of the text.
    const std::size_t nul = text.find('\0');
    std::string prepared = text.substr(0, nul);
    for (char& c : prepared) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }

    std::size_t start = 0;
    for (;;) {
        program.offsets.push_back(start);
        const std::size_t feed = prepared.find('\n', start);
        program.texts.push_back(
            prepared.substr(start, feed == std::string::npos ? feed : feed - start));
        if (feed == std::string::npos) break;
        std::size_t next = feed + 1;
        if (next < prepared.size() && prepared[next] == '\r') ++next;
        if (program.texts.size() == Program::maxLines && next < prepared.size()) {
            // A cut program would play something other than what was written.
            program.textFault = "program:more than 10000 lines";
            program.textFaultAt = Program::maxLines;
            break;
        }
        start = next;
    }
    for (std::string& line : program.texts) {
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
    }
    if (!program.hasTextFault() && nul != std::string::npos) {
        // Read up to the NUL, the program would lose the lines after it without a word.
        program.textFault = "program:NUL character";
        program.textFaultAt =
            static_cast<std::uint32_t>(std::count(text.begin(), text.begin() + nul, '\n'));
    }

    for (std::uint32_t line = 0; line < program.lineCount(); ++line) {
        program.starts.push_back(program.steps.size());
        if (program.hasTextFault()) continue;
        if (!LineReader(program.texts[line], line, program.steps).read()) {
            // Nothing after a statement that cannot be read is ever reached.
            program.starts.resize(program.lineCount(), program.steps.size());
            break;
        }
        for (std::size_t i = program.starts.back(); i < program.steps.size(); ++i) {
            const Instruction& s = program.steps[i];
            if (s.op == Op::label) program.labels[s.text] = line;
        }
    }
    return program;
}
