#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One statement of a frequency program, read once. Its arguments are held as the statement
// read them; what depends on the run (the program channel, the repeat stack, the generator's
// limits) is checked where the statement is checked or played.
struct Instruction {
    enum class Op : std::uint8_t {
        frequency,
        dwell,
        cdwell,
        pause,
        print,
        exit,
        program,
        wave,
        duty,
        rawDuty,  // __duty
        vduty,
        pulse,
        backfreq,
        vbackfreq,
        vgate,  // vgate and vpulse
        offset,
        rawOffset,  // __offset
        fuzz,
        converge,
        sweep,
        repeat,
        end,
        label,
        gotoLabel,
        fault,  // a statement that cannot be read: `text` holds the fault
    };

    Op op = Op::fault;
    std::uint32_t line = 0;    // 0-based
    std::uint32_t column = 0;  // where the statement begins in its line
    std::string source;        // the statement as written (lower-cased)
    // Numbers in the order the statement takes them. For `wave`: 1 square, 0 sine. For fuzz and
    // converge: amount (negative for a percentage), step. For `program` and the channel
    // statements: the channel in `channel`.
    double args[4] = {0, 0, 0, 0};
    int channel = -1;  // 0 A, 1 B; -1 when the statement names none or an unknown one
    std::string text;  // print: its text; label, goto: the name; fault: the fault text

    double arg(int i) const { return args[i]; }
};

// A program read once: its statements in order, where each line's statements begin, the text
// of every line as reports quote it, and the labels.
class Program {
  public:
    // Lines are cut into at most this many characters before they are read.
    static constexpr std::size_t maxLineRead = 499;
    static constexpr std::uint32_t maxLines = 10000;

    const std::vector<Instruction>& instructions() const { return steps; }
    std::uint32_t lineCount() const { return static_cast<std::uint32_t>(texts.size()); }
    // The index of the first statement of `line`; lineCount() gives the end of the last line.
    std::size_t lineBegin(std::uint32_t line) const {
        return line < starts.size() ? starts[line] : steps.size();
    }
    // A line as a report quotes it: lower-cased, its comment removed, whole.
    const std::string& lineText(std::uint32_t line) const { return texts[line]; }
    // Where a line begins in the program text, in bytes (a line feed and the carriage return
    // right after it count as the break).
    std::size_t lineOffset(std::uint32_t line) const { return offsets[line]; }
    // The line index a label stands on, or -1. The last of two equal labels wins.
    long labelLine(const std::string& name) const;

    // A fault of the text as a whole (a NUL byte, too many lines): reported before any statement
    // is read, for `textFaultLine` (0-based; may be lineCount() for too many lines).
    bool hasTextFault() const { return !textFault.empty(); }
    const std::string& textFaultText() const { return textFault; }
    std::uint32_t textFaultLine() const { return textFaultAt; }

  private:
    friend Program parseProgram(const std::string& text);

    std::vector<Instruction> steps;
    std::vector<std::size_t> starts;
    std::vector<std::string> texts;
    std::vector<std::size_t> offsets;
    std::map<std::string, std::uint32_t> labels;
    std::string textFault;
    std::uint32_t textFaultAt = 0;
};
