#pragma once
#include <cstdint>
#include <string_view>

#include "language/LineScanner.h"
#include "language/Program.h"

// The words of the language and how each statement reads what follows it. The parser and the
// editor's colouring both read statements through this table, so that what the editor shows
// as a statement's argument is what the engine plays as one.

// How an argument is read.
enum class ArgumentKind : std::uint8_t {
    time,        // seconds, or hours, minutes and seconds marked h, m and s
    count,       // a number of periods or rounds
    seconds,     // a number of seconds
    channel,     // a or b
    waveShape,   // square or sine
    percent,     // a duty cycle
    rawValue,    // a value as the generator takes it
    frequency,   // in Hz
    factor,      // the slope or intercept of a line through the program frequency
    offset,      // a number, + or -
    band,        // an amount, optionally in percent with a trailing %
    step,        // the step of a band or a sweep, in Hz
    repeatWord,  // the word repeat
    labelName,
    text,  // the rest of the line
};

struct StatementForm {
    static constexpr int maxArguments = 4;

    std::string_view word;
    Instruction::Op op;
    int argumentCount;
    ArgumentKind arguments[maxArguments];
};

// Every statement word of the language with its arguments. A word that is none of them is a
// frequency.
const StatementForm* statementFormsBegin();
const StatementForm* statementFormsEnd();

// The form of a lower-cased statement word, or null for a frequency.
const StatementForm* findStatementForm(std::string_view word);

// The arguments of one statement, read after its word: each found by LineScanner::nextArg,
// the last one as the last; text takes the rest of the line. An argument that is missing is
// null, and so is every one after it.
struct StatementArguments {
    char* values[StatementForm::maxArguments] = {nullptr, nullptr, nullptr, nullptr};
    char* operator[](int i) const { return values[i]; }
};
StatementArguments readArguments(const StatementForm& form, LineScanner& scan);
