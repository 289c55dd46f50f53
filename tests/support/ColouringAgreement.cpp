#include "ColouringAgreement.h"

#include <sstream>
#include <vector>

#include "language/Parse.h"
#include "language/ProgramLexer.h"

namespace {

using Op = Instruction::Op;

struct Span {
    std::size_t start;
    std::string text;
    bool operator==(const Span& other) const { return start == other.start && text == other.text; }
};

// What the two readings of one line say, in the same terms.
struct LineReading {
    std::vector<Span> statements;
    std::vector<Span> frequencies;
    std::vector<std::string> labels;
    std::vector<std::string> texts;
};

std::string wordAt(const std::string& text, std::size_t from) {
    const std::size_t end = text.find_first_of(", \t\r\n", from);
    return text.substr(from, end == std::string::npos ? end : end - from);
}

LineReading parserReading(const Program& program, std::uint32_t line, std::size_t* limit) {
    LineReading reading;
    const std::string& text = program.lineText(line);
    *limit = std::string::npos;
    for (std::size_t i = program.lineBegin(line); i < program.lineBegin(line + 1); ++i) {
        const Instruction& s = program.instructions()[i];
        if (s.op == Op::fault) {
            *limit = s.column;
            break;
        }
        const Span word{s.column, wordAt(text, s.column)};
        if (s.op == Op::frequency) {
            reading.frequencies.push_back(word);
            continue;
        }
        reading.statements.push_back(word);
        if (s.op == Op::label || s.op == Op::gotoLabel) reading.labels.push_back(s.text);
        if (s.op == Op::print) reading.texts.push_back(s.text);
    }
    return reading;
}

std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

LineReading colouringReading(const std::string& line, std::size_t limit,
                             const std::vector<Span>& frequencies) {
    LineReading reading;
    for (const StyleRun& run : styleProgramLine(line)) {
        if (run.start >= limit) break;
        const std::string text = lowered(line.substr(run.start, run.length));
        switch (run.style) {
            case ProgramStyle::statement:
                reading.statements.push_back({run.start, text});
                break;
            case ProgramStyle::label:
                reading.labels.push_back(text);
                break;
            case ProgramStyle::text:
                reading.texts.push_back(text);
                break;
            case ProgramStyle::number:
                // Arguments are numbers too: only the frequencies' places are compared.
                for (const Span& frequency : frequencies)
                    if (frequency.start == run.start)
                        reading.frequencies.push_back({run.start, text});
                break;
            default:
                break;
        }
    }
    return reading;
}

std::string listed(const std::vector<Span>& spans) {
    std::ostringstream out;
    for (const Span& span : spans) out << " " << span.start << ":" << span.text;
    return out.str();
}

std::string listed(const std::vector<std::string>& texts) {
    std::ostringstream out;
    for (const std::string& text : texts) out << " [" << text << "]";
    return out.str();
}

template <typename T>
void compare(std::ostringstream& out, const char* what, const T& parsed, const T& coloured) {
    if (parsed == coloured) return;
    out << "  " << what << ": parser" << listed(parsed) << ", colouring" << listed(coloured)
        << "\n";
}

}  // namespace

std::string colouringDisagreement(const std::string& programText) {
    const Program program = parseProgram(programText);
    if (program.hasTextFault()) return "";
    for (std::uint32_t line = 0; line < program.lineCount(); ++line) {
        const std::size_t begin = program.lineOffset(line);
        const std::size_t feed = programText.find('\n', begin);
        const std::string text =
            programText.substr(begin, feed == std::string::npos ? feed : feed - begin);
        std::size_t limit = 0;
        const LineReading parsed = parserReading(program, line, &limit);
        const LineReading coloured = colouringReading(text, limit, parsed.frequencies);
        std::ostringstream out;
        compare(out, "statements", parsed.statements, coloured.statements);
        compare(out, "frequencies", parsed.frequencies, coloured.frequencies);
        compare(out, "labels", parsed.labels, coloured.labels);
        compare(out, "texts", parsed.texts, coloured.texts);
        if (!out.str().empty())
            return "line " + std::to_string(line + 1) + " \"" + text + "\":\n" + out.str();
        if (limit != std::string::npos) break;
    }
    return "";
}
