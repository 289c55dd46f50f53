#include "language/ProgramLexer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "language/LineScanner.h"
#include "language/StatementTable.h"

namespace {

bool isDigitOrPoint(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

bool isPlainNumber(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), isDigitOrPoint);
}

// Digits and points, each group followed by at most one of h, m and s.
bool isTime(std::string_view word) {
    std::size_t i = 0;
    while (i < word.size()) {
        const std::size_t begin = i;
        while (i < word.size() && isDigitOrPoint(word[i])) ++i;
        if (i == begin) return false;
        if (i < word.size() && std::string_view("hms").find(word[i]) != std::string_view::npos) ++i;
    }
    return !word.empty();
}

bool isBand(std::string_view word) {
    if (word.size() > 1 && word.back() == '%') word.remove_suffix(1);
    return isPlainNumber(word);
}

// How an argument of this kind is coloured when it looks like one.
ProgramStyle styleOf(ArgumentKind kind, std::string_view argument) {
    switch (kind) {
        case ArgumentKind::labelName:
            return ProgramStyle::label;
        case ArgumentKind::text:
            return ProgramStyle::text;
        case ArgumentKind::channel:
        case ArgumentKind::waveShape:
        case ArgumentKind::repeatWord:
            return ProgramStyle::plain;
        case ArgumentKind::time:
            return isTime(argument) ? ProgramStyle::number : ProgramStyle::plain;
        case ArgumentKind::band:
            return isBand(argument) ? ProgramStyle::number : ProgramStyle::plain;
        default:
            return isPlainNumber(argument) ? ProgramStyle::number : ProgramStyle::plain;
    }
}

class LineStyler {
  public:
    explicit LineStyler(std::string_view line) : line(line) {}

    // The statements are read as the parser reads them: from a lower-cased copy of the line's
    // first Program::maxLineRead characters before its comment.
    std::vector<StyleRun> styles() {
        const std::size_t comment = line.find('#');
        std::string copy(line.substr(0, std::min(comment, Program::maxLineRead)));
        for (char& c : copy)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        base = copy.data();
        LineScanner scan(copy.data());
        for (char* word = scan.nextWord(); word != nullptr; word = scan.nextWord())
            statement(word, scan);
        if (comment != std::string_view::npos)
            paint(comment, line.size() - comment, ProgramStyle::comment);
        paint(line.size(), 0, ProgramStyle::plain);
        return std::move(runs);
    }

  private:
    void statement(char* word, LineScanner& scan) {
        const StatementForm* form = findStatementForm(word);
        if (form == nullptr) {
            // A frequency; any other word is a fault that the check reports.
            if (isPlainNumber(word)) paintWord(word, ProgramStyle::number);
            return;
        }
        paintWord(word, ProgramStyle::statement);
        const StatementArguments arguments = readArguments(*form, scan);
        for (int i = 0; i < form->argumentCount && arguments[i] != nullptr; ++i)
            paintWord(arguments[i], styleOf(form->arguments[i], arguments[i]));
    }

    void paintWord(const char* word, ProgramStyle style) {
        if (style != ProgramStyle::plain)
            paint(static_cast<std::size_t>(word - base), std::strlen(word), style);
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
    const char* base = nullptr;
    std::vector<StyleRun> runs;
};

}  // namespace

std::vector<StyleRun> styleProgramLine(std::string_view line) {
    return LineStyler(line).styles();
}
