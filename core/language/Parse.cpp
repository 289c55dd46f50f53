#include "Parse.h"

#include <algorithm>
#include <cstring>

#include "Convert.h"
#include "LineScanner.h"

namespace {

using Op = Instruction::Op;

// Longest dwell the time grammar accepts, in seconds; its milliseconds still fit an int.
constexpr double kMaxDwellSeconds = 2147480.0;
constexpr double kMaxCycleCount = 2147480000.0;

// Seconds of a dwell argument: N, Ns, Nm, Nh, NmMs, NhMs, NhMm or NhMmSs.
bool parseDuration(Convert& conv, char* arg, double* seconds) {
    const char units[] = {'h', 'm', 's'};
    const double scale[] = {3600.0, 60.0, 1.0};
    char* marks[3] = {nullptr, nullptr, nullptr};
    for (char* p = arg; *p != '\0'; ++p) {
        for (int u = 0; u < 3; ++u) {
            if (*p != units[u]) continue;
            if (marks[u] != nullptr || p == arg) return false;
            marks[u] = p;
        }
    }
    char* lastMark = nullptr;
    for (char* mark : marks) {
        if (mark == nullptr) continue;
        if (lastMark != nullptr && mark < lastMark) return false;
        lastMark = mark;
    }
    if (lastMark == nullptr) return conv.str2dbl(arg, seconds);
    if (lastMark[1] != '\0') return false;

    double total = 0.0;
    char* part = arg;
    for (int u = 0; u < 3; ++u) {
        if (marks[u] == nullptr) continue;
        *marks[u] = '\0';
        double value = 0.0;
        if (!conv.str2dbl(part, &value)) return false;
        total += value * scale[u];
        part = marks[u] + 1;
    }
    *seconds = total;
    return true;
}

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
    const char* readFrequency(char* word, Instruction& s);
    const char* readNumbers(LineScanner& scan, Instruction& s, int count, const char* fault);
    const char* readChannelAndNumbers(LineScanner& scan, Instruction& s, int count,
                                      const char* fault);
    const char* readShaping(LineScanner& scan, Instruction& s, const char* syntaxFault,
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

const char* LineReader::readNumbers(LineScanner& scan, Instruction& s, int count,
                                    const char* fault) {
    for (int i = 0; i < count; ++i) {
        char* arg = scan.nextArg(i == count - 1);
        if (arg == nullptr || !conv.str2dbl(arg, &s.args[i])) return fault;
    }
    return nullptr;
}

const char* LineReader::readChannelAndNumbers(LineScanner& scan, Instruction& s, int count,
                                              const char* fault) {
    char* channel = scan.nextArg(false);
    if (channel == nullptr || std::strlen(channel) != 1) return fault;
    s.channel = channelIndex(channel);
    return readNumbers(scan, s, count, fault);
}

const char* LineReader::readShaping(LineScanner& scan, Instruction& s, const char* syntaxFault,
                                    const char* rangeFault, bool refuseZeroStep) {
    char* amount = scan.nextArg(false);
    char* step = amount != nullptr ? scan.nextArg(true) : nullptr;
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
    const auto is = [word](const char* keyword) { return std::strcmp(word, keyword) == 0; };
    if (is("dwell")) {
        s.op = Op::dwell;
        char* arg = scan.nextArg(true);
        double seconds = 0.0;
        if (arg == nullptr || !parseDuration(conv, arg, &seconds)) return "dwell:syntax error";
        if (seconds < 0.001 || seconds > kMaxDwellSeconds) return "dwell:value out of range";
        s.args[0] = static_cast<int>(seconds * 1000.0);
        return nullptr;
    }
    if (is("cdwell")) {
        s.op = Op::cdwell;
        char* arg = scan.nextArg(true);
        double count = 0.0;
        if (arg == nullptr || !conv.str2dbl(arg, &count)) return "cdwell:syntax error";
        if (count < 1.0 || count > kMaxCycleCount) return "cdwell:value out of range";
        s.args[0] = -static_cast<int>(count);
        return nullptr;
    }
    if (is("pause")) {
        s.op = Op::pause;
        char* arg = scan.nextArg(true);
        if (arg == nullptr || !conv.str2dbl(arg, &s.args[0])) return "pause:syntax error";
        return nullptr;
    }
    if (is("print")) {
        s.op = Op::print;
        s.text = scan.rest();
        return s.text.empty() ? "print:syntax error" : nullptr;
    }
    if (is("exit")) {
        s.op = Op::exit;
        return nullptr;
    }
    if (is("program")) {
        s.op = Op::program;
        char* arg = scan.nextArg(true);
        if (arg == nullptr) return "program:syntax error";
        s.channel = channelIndex(arg);
        return s.channel < 0 ? "program:invalid channel" : nullptr;
    }
    if (is("wave")) {
        s.op = Op::wave;
        char* channel = scan.nextArg(false);
        char* shape = scan.nextArg(true);
        if (channel == nullptr || shape == nullptr) return "wave:syntax error";
        if (std::strcmp(shape, "square") == 0) {
            s.args[0] = 1;
        } else if (std::strcmp(shape, "sine") == 0) {
            s.args[0] = 0;
        } else {
            return "wave:syntax error";
        }
        return std::strcmp(channel, "a") != 0 ? "wave:invalid channel" : nullptr;
    }
    if (is("duty")) {
        s.op = Op::duty;
        if (const char* fault = readNumbers(scan, s, 1, "duty:syntax error")) return fault;
        return s.args[0] > 100 ? "duty:value out of range" : nullptr;
    }
    if (is("__duty")) {
        s.op = Op::rawDuty;
        if (const char* fault = readNumbers(scan, s, 1, "__duty:syntax error")) return fault;
        return s.args[0] > 127 ? "duty:value out of range" : nullptr;
    }
    if (is("vduty")) {
        s.op = Op::vduty;
        if (const char* fault = readNumbers(scan, s, 4, "vduty:syntax error")) return fault;
        return s.args[0] == s.args[2] ? "vduty:x1=x2" : nullptr;
    }
    if (is("pulse")) {
        s.op = Op::pulse;
        if (const char* fault = readNumbers(scan, s, 2, "pulse:syntax error")) return fault;
        return s.args[1] > 100 ? "pulse:value out of range" : nullptr;
    }
    if (is("backfreq")) {
        s.op = Op::backfreq;
        if (const char* fault = readChannelAndNumbers(scan, s, 2, "backfreq:syntax error"))
            return fault;
        if (s.args[1] > 100) return "backfreq:duty out of range";
        return s.channel < 0 ? "backfreq:invalid channel" : nullptr;
    }
    if (is("vbackfreq")) {
        s.op = Op::vbackfreq;
        if (const char* fault = readChannelAndNumbers(scan, s, 3, "vbackfreq:syntax error"))
            return fault;
        if (s.args[2] > 100) return "vbackfreq:value out of range";
        return s.channel < 0 ? "vbackfreq:invalid channel" : nullptr;
    }
    if (is("vgate") || is("vpulse")) {
        s.op = Op::vgate;
        if (const char* fault = readNumbers(scan, s, 3, "vpulse:syntax error")) return fault;
        return s.args[2] > 100 ? "vpulse:value out of range" : nullptr;
    }
    if (is("offset")) {
        s.op = Op::offset;
        char* arg = scan.nextArg(true);
        if (arg == nullptr || !readOffsetValue(arg, conv, 100, 0, &s.args[0]))
            return "offset:syntax error";
        return nullptr;
    }
    if (is("__offset")) {
        s.op = Op::rawOffset;
        char* arg = scan.nextArg(true);
        if (arg == nullptr) return "__offset:syntax error";
        // Raw scale: 0 is the full offset, and '-' means the raw value 100.
        if (!readOffsetValue(arg, conv, 0, 100, &s.args[0])) return "offset:syntax error";
        return nullptr;
    }
    if (is("fuzz")) {
        s.op = Op::fuzz;
        return readShaping(scan, s, "fuzz:syntax error", "fuzz:value out of range", true);
    }
    if (is("converge")) {
        s.op = Op::converge;
        return readShaping(scan, s, "converge:syntax error", "converge:value out of range", false);
    }
    if (is("sweep")) {
        s.op = Op::sweep;
        char* start = scan.nextArg(false);
        char* end = start != nullptr ? scan.nextArg(false) : nullptr;
        char* step = end != nullptr ? scan.nextArg(true) : nullptr;
        if (step == nullptr || !conv.str2dbl(start, &s.args[0]) || !conv.str2dbl(end, &s.args[1]) ||
            !conv.str2dbl(step, &s.args[2])) {
            return "sweep:syntax error";
        }
        return s.args[2] == 0 ? "sweep:value out of range" : nullptr;
    }
    if (is("repeat")) {
        s.op = Op::repeat;
        char* arg = scan.nextArg(true);
        if (arg == nullptr || !conv.str2dbl(arg, &s.args[0])) return "repeat:syntax error";
        return s.args[0] < 1 || s.args[0] > 4294967295.0 ? "repeat:invalid number" : nullptr;
    }
    if (is("end")) {
        s.op = Op::end;
        char* arg = scan.nextArg(true);
        return arg == nullptr || std::strcmp(arg, "repeat") != 0 ? "end:syntax error" : nullptr;
    }
    if (is("label")) {
        s.op = Op::label;
        char* name = scan.nextArg(true);
        if (name == nullptr) return "label:syntax error";
        s.text = name;
        return nullptr;
    }
    if (is("goto")) {
        s.op = Op::gotoLabel;
        char* name = scan.nextArg(true);
        if (name == nullptr) return "goto:syntax error";
        s.text = name;
        return nullptr;
    }
    return readFrequency(word, s);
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
