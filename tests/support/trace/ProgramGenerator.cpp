#include "ProgramGenerator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace golden {

namespace {

constexpr int kLongestProgram = 25;  // lines

std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

bool ProgramGenerator::chance(double probability) {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random) < probability;
}

int ProgramGenerator::between(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

std::string ProgramGenerator::number(double low, double high) {
    // Spread over the orders of magnitude, so small and large values both come up.
    const double logLow = std::log10(std::max(low, 1e-3));
    const double value =
        std::pow(10.0, std::uniform_real_distribution<double>(logLow, std::log10(high))(random));
    switch (between(0, 5)) {
        case 0:
            return fixed(value, 3);
        case 1:
            return fixed(value, 1);
        default:
            return fixed(std::max(value, 1.0), 0);
    }
}

std::string ProgramGenerator::frequency() {
    static const char* const plain[] = {"100", "440", "1000", "0.5", "50000", ".5", "150000"};
    if (chance(0.2)) return programChannelB ? "50000" : pick(plain);
    return number(0.5, programChannelB ? 50000.0 : 156000.0);
}

std::string ProgramGenerator::duration() {
    static const char* const forms[] = {"0.001", "0.01",  "0.3",    "1", "2s",   "1.5",
                                        "1m",    "1m30s", "0h0m2s", "3", "0.25", "2"};
    return pick(forms);
}

std::string ProgramGenerator::percent() {
    static const char* const values[] = {"0", "10", "25", "50", "75", "99.5", "100"};
    return pick(values);
}

std::string ProgramGenerator::otherChannel() const {
    return programChannelB ? "a" : "b";
}

std::string ProgramGenerator::labelName() {
    static const char* const names[] = {"top", "again", "x", "tail", "l1"};
    return pick(names);
}

std::string ProgramGenerator::printText() {
    static const char* const texts[] = {"hello",  "stopped",      "running",
                                        "Paused", "step   two  ", "a,b\tc"};
    return pick(texts);
}

// A statement that the check refuses, or one that fails only when played.
std::string ProgramGenerator::fault() {
    static const char* const faults[] = {"dwell 0",
                                         "dwell 1s1m",
                                         "cdwell 0",
                                         "duty 101",
                                         "__duty 200",
                                         "vduty 1 2 1 3",
                                         "wave b sine",
                                         "wave a triangle",
                                         "program c",
                                         "pulse 60000 50",
                                         "backfreq a 1 200",
                                         "fuzz 1 3",
                                         "converge 1 3",
                                         "sweep 1 2 0",
                                         "repeat 0",
                                         "end repeat",
                                         "end",
                                         "goto nowhere",
                                         "label",
                                         "print",
                                         "bogus",
                                         "-5",
                                         "0",
                                         "offset much",
                                         "pause x",
                                         "1,000",
                                         "100hz",
                                         "90000000"};
    return pick(faults);
}

std::string ProgramGenerator::statement() {
    switch (between(0, 27)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: {
            std::string line = frequency();
            for (int more = between(0, 2); more > 0; --more) {
                line += chance(0.5) ? ", " : " ";
                line += frequency();
            }
            return line;
        }
        case 5:
        case 6:
            return "dwell " + duration();
        case 7:
            return "cdwell " + std::to_string(between(1, 400));
        case 8:
            return "pause " + std::string(chance(0.5) ? "0.4" : "1");
        case 9:
            return "print " + printText();
        case 10:
            programChannelB = chance(0.5);
            return programChannelB ? "program b" : "program a";
        case 11:
            return std::string("wave a ") + (chance(0.5) ? "sine" : "square");
        case 12:
            return (chance(0.8) ? "duty " : "__duty ") + percent();
        case 13:
            return "vduty " + number(1, 1000) + " " + percent() + " " + number(1000, 5000) + " " +
                   percent();
        case 14:
            return "pulse " + number(1, 5000) + " " + percent();
        case 15:
            return "backfreq " + otherChannel() + " " + number(1, 5000) + " " + percent();
        case 16:
            return "vbackfreq " + otherChannel() + " " + fixed(between(0, 20) / 10.0, 1) + " " +
                   number(1, 1000) + " " + percent();
        case 17:
            return std::string(chance(0.5) ? "vgate " : "vpulse ") + "0.001 " + number(1, 100) +
                   " " + percent();
        case 18: {
            static const char* const offsets[] = {"0", "50", "100", "+", "-", "25.5"};
            return (chance(0.7) ? "offset " : "__offset ") + std::string(pick(offsets));
        }
        case 19:
        case 20: {
            const std::string word = chance(0.5) ? "fuzz " : "converge ";
            if (chance(0.3)) return word + "0 0";
            return word +
                   (chance(0.5) ? std::to_string(between(1, 10)) + "% "
                                : std::to_string(between(2, 40)) + " ") +
                   std::to_string(between(1, 5));
        }
        case 21: {
            const int top = programChannelB ? 50000 : 150000;
            const int from = between(1, chance(0.8) ? 3000 : top);
            const int to = between(1, chance(0.8) ? 3000 : top);
            return "sweep " + std::to_string(from) + " " + std::to_string(to) + " " +
                   std::to_string(std::max(1, std::abs(to - from) / between(1, 6)));
        }
        case 22:
            ++openRepeats;
            return "repeat " + std::to_string(between(1, 3));
        case 23:
            if (openRepeats == 0) return frequency();
            --openRepeats;
            return "end repeat";
        case 24:
            return "label " + labelName();
        case 25:
            return "goto " + labelName();
        case 26:
            return chance(0.2) ? "exit" : "print " + printText();
        default:
            return "goto " + labelName();
    }
}

std::string ProgramGenerator::lineEnd() {
    const int kind = between(0, 19);
    if (kind == 0) return "\r\n";
    if (kind == 1) return "\n\r";
    return "\n";
}

std::string ProgramGenerator::dressed(std::string line) {
    if (chance(0.05)) {
        for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (chance(0.1)) line = (chance(0.5) ? "\t" : "   ") + line;
    if (chance(0.1)) line += "   # " + printText();
    if (chance(0.004)) {
        line = std::string(static_cast<std::size_t>(between(480, 510)), ' ') + line;
    }
    return line;
}

std::string ProgramGenerator::program() {
    openRepeats = 0;
    programChannelB = false;
    std::string text;
    if (chance(0.7)) text += "dwell " + duration() + lineEnd();
    const int lines = between(1, kLongestProgram);
    // One program in four has a fault somewhere.
    const int faultAt = chance(0.25) ? between(0, lines - 1) : -1;
    for (int i = 0; i < lines; ++i) {
        if (chance(0.05)) {
            text += (chance(0.5) ? "" : "# a comment") + lineEnd();
            continue;
        }
        std::string line = i == faultAt ? fault() : statement();
        // Now and then two statements share a line, a jump's included.
        // (A comma after a statement's last argument would belong to the argument.)
        if (chance(0.1)) line += " " + statement();
        text += dressed(line) + lineEnd();
    }
    // Most blocks are closed; some are left open.
    while (openRepeats > 0 && chance(0.9)) {
        --openRepeats;
        text += "end repeat" + lineEnd();
    }
    return text;
}

}  // namespace golden
