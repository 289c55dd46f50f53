#include "ProgramLexer.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// How a statement reads what follows its word.
enum class Arguments { fixed, restOfLine };

struct Statement {
    const char* word;
    int arguments;
    Arguments kind;
};

const Statement statements[] = {
    {"dwell", 1, Arguments::fixed},     {"cdwell", 1, Arguments::fixed},
    {"pause", 1, Arguments::fixed},     {"print", 0, Arguments::restOfLine},
    {"exit", 0, Arguments::fixed},      {"program", 1, Arguments::fixed},
    {"wave", 2, Arguments::fixed},      {"duty", 1, Arguments::fixed},
    {"__duty", 1, Arguments::fixed},    {"vduty", 4, Arguments::fixed},
    {"pulse", 2, Arguments::fixed},     {"backfreq", 3, Arguments::fixed},
    {"vbackfreq", 4, Arguments::fixed}, {"vgate", 3, Arguments::fixed},
    {"vpulse", 3, Arguments::fixed},    {"offset", 2, Arguments::fixed},
    {"__offset", 2, Arguments::fixed},  {"fuzz", 2, Arguments::fixed},
    {"converge", 2, Arguments::fixed},  {"sweep", 3, Arguments::fixed},
    {"repeat", 1, Arguments::fixed},    {"end", 1, Arguments::fixed},
    {"label", 1, Arguments::fixed},     {"goto", 1, Arguments::fixed},
};

// Statement words end at these; arguments end at blanks and tabs only.
bool separatesStatements(char c) {
    return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool separatesArguments(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string lowered(std::string_view word) {
    std::string result(word);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

const Statement* findStatement(std::string_view word) {
    const std::string key = lowered(word);
    for (const Statement& statement : statements)
        if (key == statement.word) return &statement;
    return nullptr;
}

bool isNumberCharacter(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.';
}

// Digits and points, each group optionally followed by one unit: h, m, s or %.
bool isNumberWithUnits(std::string_view word) {
    std::size_t i = 0;
    bool any = false;
    while (i < word.size()) {
        const std::size_t begin = i;
        while (i < word.size() && isNumberCharacter(word[i])) ++i;
        if (i == begin) return false;
        any = true;
        if (i < word.size() && std::string_view("hmsHMS%").find(word[i]) != std::string_view::npos)
            ++i;
    }
    return any;
}

bool isPlainNumber(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), isNumberCharacter);
}

class LineStyler {
  public:
    explicit LineStyler(std::string_view line) : line(line) {}

    std::vector<StyleRun> styles() {
        const std::size_t comment = line.find('#');
        code = line.substr(0, comment);
        while (position < code.size()) statement();
        if (comment != std::string_view::npos)
            paint(comment, line.size() - comment, ProgramStyle::comment);
        paint(line.size(), 0, ProgramStyle::plain);
        return std::move(runs);
    }

  private:
    void statement() {
        while (position < code.size() && separatesStatements(code[position])) ++position;
        const std::size_t begin = position;
        while (position < code.size() && !separatesStatements(code[position])) ++position;
        if (position == begin) return;
        const std::string_view word = code.substr(begin, position - begin);
        const Statement* found = findStatement(word);
        if (found == nullptr) {
            // A frequency; any other word is a fault that the check reports.
            if (isPlainNumber(word)) paint(begin, word.size(), ProgramStyle::number);
            return;
        }
        paint(begin, word.size(), ProgramStyle::statement);
        if (position < code.size()) ++position;  // the separator that ended the word
        if (found->kind == Arguments::restOfLine) {
            paint(position, code.size() - position, ProgramStyle::text);
            position = code.size();
            return;
        }
        const std::string_view name = found->word;
        const bool namesLabel = name == "label" || name == "goto";
        for (int i = 0; i < found->arguments; ++i) argument(namesLabel);
    }

    void argument(bool namesLabel) {
        while (position < code.size() && separatesArguments(code[position])) ++position;
        const std::size_t begin = position;
        while (position < code.size() && !separatesArguments(code[position])) ++position;
        const std::string_view word = code.substr(begin, position - begin);
        if (word.empty()) return;
        if (namesLabel)
            paint(begin, word.size(), ProgramStyle::label);
        else if (isNumberWithUnits(word))
            paint(begin, word.size(), ProgramStyle::number);
    }

    // Styles [start, start + length); the bytes before it that no run covers yet stay plain.
    void paint(std::size_t start, std::size_t length, ProgramStyle style) {
        const std::size_t covered = runs.empty() ? 0 : runs.back().start + runs.back().length;
        if (start > covered) append(covered, start - covered, ProgramStyle::plain);
        if (length > 0) append(start, length, style);
    }

    void append(std::size_t start, std::size_t length, ProgramStyle style) {
        if (!runs.empty() && runs.back().style == style)
            runs.back().length += length;
        else
            runs.push_back({start, length, style});
    }

    std::string_view line;
    std::string_view code;
    std::size_t position = 0;
    std::vector<StyleRun> runs;
};

}  // namespace

std::vector<StyleRun> styleProgramLine(std::string_view line) {
    return LineStyler(line).styles();
}
