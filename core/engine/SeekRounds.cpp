#include "engine/SeekRounds.h"

namespace {

bool sameTold(const GeneratorSettings& a, const GeneratorSettings& b) {
    return a.wordA == b.wordA && a.wordB == b.wordB && a.dutyA == b.dutyA && a.dutyB == b.dutyB &&
           a.wave == b.wave && a.offset == b.offset;
}

}  // namespace

SeekRounds::Kept SeekRounds::keep(const SeekMoment& moment) {
    return {moment.instruction, *moment.state, moment.told, moment.lineLeadNs, moment.lineNs};
}

bool SeekRounds::alike(const Kept& kept, const SeekMoment& now) {
    return kept.instruction == now.instruction && sameCourse(kept.state, *now.state) &&
           sameTold(kept.told, now.told) && kept.lineLeadNs == now.lineLeadNs;
}

SeekRound SeekRounds::roundFrom(const Kept& kept, const SeekMoment& now) {
    return {now.state->programMs - kept.state.programMs, now.lineNs - kept.lineNs};
}

std::optional<SeekRound> SeekRounds::atGoto(const SeekMoment& now) {
    if (haveSaved && alike(saved, now) && saved.state.repeats.size() == now.state->repeats.size()) {
        bool sameRepeats = true;
        for (std::size_t i = 0; i < saved.state.repeats.size() && sameRepeats; ++i) {
            const PlayState::Repeat& a = saved.state.repeats[i];
            const PlayState::Repeat& b = now.state->repeats[i];
            sameRepeats = a.count == b.count && a.line == b.line;
        }
        if (sameRepeats) return roundFrom(saved, now);
    }
    if (!haveSaved || ++sinceSaved == power) {
        saved = keep(now);
        haveSaved = true;
        power *= 2;
        sinceSaved = 0;
    }
    return std::nullopt;
}

std::optional<SeekRound> SeekRounds::atRepeatEnd(const SeekMoment& now) {
    const std::vector<PlayState::Repeat>& repeats = now.state->repeats;
    if (repeats.empty()) return std::nullopt;
    Kept& last = lastPass[{now.instruction, repeats.size()}];
    const std::vector<PlayState::Repeat>& before = last.state.repeats;
    // The same block one pass earlier: everything alike but the count of the innermost block.
    bool onePassEarlier = before.size() == repeats.size() && alike(last, now) &&
                          before.back().line == repeats.back().line &&
                          before.back().count == repeats.back().count + 1;
    for (std::size_t i = 0; i + 1 < repeats.size() && onePassEarlier; ++i)
        onePassEarlier = before[i].count == repeats[i].count && before[i].line == repeats[i].line;
    std::optional<SeekRound> round;
    if (onePassEarlier) round = roundFrom(last, now);
    last = keep(now);
    return round;
}

void SeekRounds::forget() {
    haveSaved = false;
    power = 1;
    sinceSaved = 0;
    lastPass.clear();
}
