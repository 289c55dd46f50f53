// The editor's colouring of a program line, and its agreement with the parser: a word coloured
// as a statement is one the engine reads as a statement, and an argument coloured as one is
// read as one.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ColouringAgreement.h"
#include "ProgramGenerator.h"
#include "language/Parse.h"
#include "language/ProgramLexer.h"
#include "language/StatementTable.h"

namespace {

using Op = Instruction::Op;

// One letter per byte: S statement, N number, L label, T print text, C comment, . plain.
std::string styleLetters(const std::string& line) {
    std::string letters;
    std::size_t expectedStart = 0;
    for (const StyleRun& run : styleProgramLine(line)) {
        EXPECT_EQ(run.start, expectedStart) << "gap or overlap in \"" << line << "\"";
        expectedStart = run.start + run.length;
        letters.append(run.length, ".SNLTC"[static_cast<int>(run.style)]);
    }
    EXPECT_EQ(expectedStart, line.size()) << line;
    return letters;
}

TEST(ProgramLexer, StylesStatementsNumbersWithUnitsLabelsTextsAndComments) {
    const std::pair<const char*, const char*> cases[] = {
        {"dwell 1h30m # wait", "SSSSS.NNNNN.CCCCCC"},
        {"DWELL 10S", "SSSSS.NNN"},
        {"1000, 1500 2000", "NNNN..NNNN.NNNN"},
        {"1000 dwell 5", "NNNN.SSSSS.N"},
        {"dwell,10", "SSSSS.NN"},
        {"fuzz 5% 1", "SSSS.NN.N"},
        {"sweep 100 200 10", "SSSSS.NNN.NNN.NN"},
        {"label loop", "SSSSS.LLLL"},
        {"goto loop # again", "SSSS.LLLL.CCCCCCC"},
        {"print hello # x", "SSSSS.TTTTTTCCC"},
        {"print  hi", "SSSSS.TTT"},
        {"wave a sine", "SSSS......."},
        {"end repeat", "SSS......."},
        {"offset 10 +", "SSSSSS.NN.."},
        {"offset 50 1000", "SSSSSS.NN.NNNN"},
        {"offset + exit", "SSSSSS...SSSS"},
        {"bogus 12a", "........."},
        {"12a", "..."},
        // Units only where the argument takes them.
        {"duty 50%", "SSSS...."},
        {"dwell 5%", "SSSSS..."},
        {"repeat 3s", "SSSSSS..."},
        {"# only a comment", "CCCCCCCCCCCCCCCC"},
        {"   ", "..."},
        {"", ""},
    };
    for (const auto& [line, letters] : cases) EXPECT_EQ(styleLetters(line), letters) << line;
}

TEST(ProgramLexer, CountsBytesOfTextBeyondAscii) {
    // "été" is five bytes.
    EXPECT_EQ(styleLetters("print \xc3\xa9t\xc3\xa9 # x"), "SSSSS.TTTTTT" + std::string("CCC"));
    EXPECT_EQ(styleLetters("label \xc3\xa9"), "SSSSS.LL");
}

TEST(ProgramLexer, ColoursOnlyWhatTheParserReadsOfALongLine) {
    const std::string pad(494, ' ');
    // The parser reads 499 characters: "1000" ends at the 498th, "exit" begins beyond.
    const std::string line = pad + "1000 exit";
    const std::string letters = styleLetters(line);
    EXPECT_EQ(letters, std::string(494, '.') + "NNNN" + std::string(5, '.'));
    EXPECT_EQ(colouringDisagreement(line), "");
}

// A valid argument of each kind as argument `index`; `wave` takes channel a only, and the two
// frequencies of `vduty` differ.
const char* sampleOf(ArgumentKind kind, int index) {
    switch (kind) {
        case ArgumentKind::time:
            return "1m30s";
        case ArgumentKind::count:
            return "3";
        case ArgumentKind::seconds:
            return "2";
        case ArgumentKind::channel:
            return "a";
        case ArgumentKind::waveShape:
            return "sine";
        case ArgumentKind::percent:
            return "25";
        case ArgumentKind::rawValue:
            return "64";
        case ArgumentKind::frequency:
            return index == 0 ? "500" : "800";
        case ArgumentKind::factor:
            return "0.5";
        case ArgumentKind::offset:
            return "40";
        case ArgumentKind::band:
            return "5%";
        case ArgumentKind::step:
            return "10";
        case ArgumentKind::repeatWord:
            return "repeat";
        case ArgumentKind::labelName:
            return "here";
        case ArgumentKind::text:
            return "some words";
    }
    return "";
}

char letterOf(ArgumentKind kind) {
    switch (kind) {
        case ArgumentKind::channel:
        case ArgumentKind::waveShape:
        case ArgumentKind::repeatWord:
            return '.';
        case ArgumentKind::labelName:
            return 'L';
        case ArgumentKind::text:
            return 'T';
        default:
            return 'N';
    }
}

// Every statement form, written with good arguments and followed by `exit`: the parser reads
// the statement and then `exit` as the next one (print takes the rest of the line), and the
// colouring marks the word, each argument by its kind, and `exit` as a statement.
TEST(ProgramLexer, ColoursEveryStatementFormAsTheParserReadsIt) {
    int forms = 0;
    for (const StatementForm* form = statementFormsBegin(); form != statementFormsEnd(); ++form) {
        ++forms;
        std::string line(form->word);
        std::string letters(form->word.size(), 'S');
        for (int i = 0; i < form->argumentCount; ++i) {
            const std::string sample = sampleOf(form->arguments[i], i);
            const char letter = letterOf(form->arguments[i]);
            line += " " + sample;
            letters += '.' + std::string(sample.size(), letter);
        }
        const bool takesTheRest = form->argumentCount > 0 &&
                                  form->arguments[form->argumentCount - 1] == ArgumentKind::text;
        line += " exit";
        letters += takesTheRest ? "TTTTT" : ".SSSS";

        const Program program = parseProgram(line);
        const std::vector<Instruction>& read = program.instructions();
        ASSERT_EQ(read.size(), takesTheRest ? 1u : 2u) << line;
        EXPECT_EQ(read[0].op, form->op) << line;
        if (!takesTheRest) {
            EXPECT_EQ(read[1].op, Op::exit) << line;
            EXPECT_EQ(read[1].column, line.size() - 4) << line;
        }
        EXPECT_EQ(styleLetters(line), letters) << line;
        EXPECT_EQ(colouringDisagreement(line), "") << line;
    }
    EXPECT_EQ(forms, 24);
}

// Random programs, and the same with some bytes changed: the colouring and the parser read the
// same statements, frequencies, label names and texts. ZELT_LEXER_SERIES picks other programs.
TEST(ProgramLexer, AgreesWithTheParserOnRandomText) {
    const char* seriesText = std::getenv("ZELT_LEXER_SERIES");
    const std::uint64_t series =
        seriesText != nullptr ? std::strtoull(seriesText, nullptr, 10) : 23;
    golden::ProgramGenerator programs(series);
    std::mt19937_64 random(series);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789 ,\t\r\n#%.+-_hmsAZ";
    int disagreeing = 0;
    for (int i = 0; i < 600; ++i) {
        std::string text = programs.program();
        if (i % 2 == 1 && !text.empty()) {
            for (int change = 0; change < 8; ++change)
                text[random() % text.size()] = alphabet[random() % alphabet.size()];
        }
        const std::string difference = colouringDisagreement(text);
        if (difference.empty()) continue;
        if (++disagreeing <= 3)
            ADD_FAILURE() << "program " << i << ":\n" << text << "\n" << difference;
    }
    EXPECT_EQ(disagreeing, 0);
}

}  // namespace
