#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "engine/PlayState.h"
#include "generator/GeneratorSettings.h"

// While a run seeks its start point: finds where its course repeats itself, so that the seek
// passes over whole rounds of a loop by arithmetic instead of playing every step of them. From
// a statement on, the run goes as its state there says (PlayState without its position), with
// what the generator has been told and how long the line is still busy; two moments alike in
// these go alike, and every round between them takes the same program and line time.

// Where a seek stands at a jump back, and what decides its course from there.
struct SeekMoment {
    std::size_t instruction = 0;  // the goto, or the end of a repeat block
    const PlayState* state = nullptr;
    GeneratorSettings told;
    std::int64_t lineLeadNs = 0;  // how long the line is still busy beyond the player
    std::int64_t lineNs = 0;      // where the player is on the line's schedule
};

// One round of a loop: what it adds to the program time and to the line's schedule.
struct SeekRound {
    std::int64_t programMs = 0;
    std::int64_t lineNs = 0;
};

class SeekRounds {
  public:
    // At a goto: one round, when this moment repeats one met at a goto before (Brent's search,
    // as the dry run finds endless loops). The run then goes round for ever.
    std::optional<SeekRound> atGoto(const SeekMoment& now);
    // At the end of a repeat block that goes round again: one pass of its body, when this pass
    // began as the one before did, with one pass more to go then.
    std::optional<SeekRound> atRepeatEnd(const SeekMoment& now);
    // Rounds passed over: the moments kept lie behind the seek's position now.
    void forget();

  private:
    struct Kept {
        std::size_t instruction = 0;
        PlayState state;
        GeneratorSettings told;
        std::int64_t lineLeadNs = 0;
        std::int64_t lineNs = 0;
    };
    static Kept keep(const SeekMoment& moment);
    static bool alike(const Kept& kept, const SeekMoment& now);
    static SeekRound roundFrom(const Kept& kept, const SeekMoment& now);

    bool haveSaved = false;
    Kept saved;
    std::uint64_t power = 1;
    std::uint64_t sinceSaved = 0;
    // The last pass of each repeat block's end, by statement and depth.
    std::map<std::pair<std::size_t, std::size_t>, Kept> lastPass;
};
