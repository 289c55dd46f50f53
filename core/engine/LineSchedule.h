#pragma once
#include <algorithm>
#include <cstdint>

// The run as the line lets it go: a command waits until the line has carried the one before,
// then occupies it for its bytes; a wait ends no earlier than asked. Nanoseconds from the start
// of the run. It is the same for a real run and a dry run, so it is the schedule both keep to.
class LineSchedule {
  public:
    // A command goes out: the player is held until the line is free, then the line is busy.
    void send(std::int64_t lineNs) {
        nowNs = nextFreeNs();
        freeNs = nowNs + lineNs;
    }
    // The player waits until `ns` (no earlier than now).
    void waitUntil(std::int64_t ns) { nowNs = std::max(nowNs, ns); }
    // Where the player is.
    std::int64_t now() const { return nowNs; }
    // When the next command can begin: now, or when the line has carried the last one.
    std::int64_t nextFreeNs() const { return std::max(nowNs, freeNs); }
    // Moves the player and the line on together, past rounds of a loop a seek passes over.
    void moveOn(std::int64_t ns) {
        nowNs += ns;
        freeNs += ns;
    }
    // Starts again at `ns` with a free line.
    void restartAt(std::int64_t ns) { nowNs = freeNs = ns; }

  private:
    std::int64_t nowNs = 0;
    std::int64_t freeNs = 0;
};
