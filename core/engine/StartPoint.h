#pragma once
#include <cstdint>
#include <string>

// Where a run begins to play on the generator: from the top, at a moment of program time, or
// at the first step (or pause statement) of a program line. Up to there the player plays on a
// generator that only records and a clock whose waits pass at once; there it sends the
// generator everything the run would have told it by then and plays on in real time.
struct StartPoint {
    enum class Kind : std::uint8_t { top, programTime, line };
    Kind kind = Kind::top;
    std::int64_t programMs = 0;  // programTime: the step (or pause) that contains it
    std::uint32_t line = 0;      // line: 1-based

    static StartPoint at(std::int64_t ms) { return {Kind::programTime, ms, 0}; }
    static StartPoint fromLine(std::uint32_t line) { return {Kind::line, 0, line}; }
    bool fromTop() const { return kind == Kind::top; }
    // A step or pause played by 1-based `statementLine`, beginning at program time `beginMs`
    // and lasting `lengthMs`, is where a run started here begins, unless one before it was.
    bool beginsWith(std::uint32_t statementLine, std::int64_t beginMs,
                    std::int64_t lengthMs) const {
        switch (kind) {
            case Kind::line:
                return statementLine == line;
            case Kind::programTime:
                return beginMs + lengthMs > programMs;
            case Kind::top:
                break;
        }
        return true;
    }
};

// Reads a start time as programs write a time, in seconds: "45", "2.5", "90s", "1m30s",
// "0h1m30.250s"; also "1500ms", "1:30" (m:s) and "1:00:30" (h:m:s). Rounds to the millisecond.
// False for anything else, or beyond a million hours.
bool parseStartTime(const std::string& text, std::int64_t* ms);

// A start time as parseStartTime reads it back exactly: "0h1m30s", "0h1m30.250s".
std::string startTimeText(std::int64_t ms);
