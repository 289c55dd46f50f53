#include <algorithm>

#include "engine/Player.h"

namespace {

// The longest way to a start point: as many steps as a dry run plays. Rounds of a loop passed
// over by arithmetic are not played and do not count.
constexpr std::uint64_t kMostSeekRows = 10000000;
// On a long way the run's own line is looked at this often (a fraction of a millisecond), so
// that a generator lost meanwhile ends the run as promptly as during it.
constexpr std::uint64_t kRowsBetweenLineLooks = 4096;

}  // namespace

void Player::startAt(const StartPoint& point) {
    start = point;
    seeking = !point.fromTop();
    reached = !seeking;
    if (!seeking) return;
    port.turnTo(seekPort);
    clock.turnTo(seekClock);
    events.setSubscribers({&seekLabels});
}

void Player::seekRow(int lengthMs, bool step) {
    // The start state's 0 Hz moment is no step of the program: a start at 0 or on line 1 would
    // stop there, before any line, and a line that plays nothing would count as reached.
    if (!seeking || !inPass) return;
    // A start the run does not get to within the dry run's bounds is never got to.
    if (++seekRows > kMostSeekRows) {
        controls.stop();
        return;
    }
    if (seekRows % kRowsBetweenLineLooks == 0) watchLineWhileSeeking();
    if (start.beginsWith(statementLine + 1, st.programMs, lengthMs)) beginAtStart(step);
}

void Player::watchLineWhileSeeking() {
    if (runPort.lineAlive()) return;
    noteLost();
    lostLine = program.lineCount();  // no line of the program has played on the generator yet
}

void Player::turnToRun() {
    seeking = false;
    port.turnTo(runPort);
    clock.turnTo(runClock);
    events.setSubscribers({&runEvents});
}

void Player::beginAtStart(bool step) {
    using Kind = GeneratorCommand::Kind;
    turnToRun();
    reached = true;
    // Everything the run has told the generator by now; the line's time for it is no part of
    // the run's schedule, which goes on where the step begins.
    const GeneratorSettings& told = seekPort.settings();
    const std::int64_t rowNs = line.nextFreeNs();
    send(Kind::reset, 0);
    send(Kind::wave, told.wave);
    send(Kind::dutyA, told.dutyA);
    // A step brings the program channel's frequency itself: the one before it would sound for a
    // moment where the run plays this step's. A pause keeps it, as the run does.
    if (!step || st.progChan != 0) send(Kind::frequencyA, told.wordA);
    send(Kind::dutyB, told.dutyB);
    if (!step || st.progChan != 1) send(Kind::frequencyB, told.wordB);
    send(Kind::offset, told.offset);
    line.restartAt(rowNs);
    originValid = false;
    events.generatorStarted();
    events.passBegins(program);
    seekLabels.tellTo(events);
}

SeekMoment Player::seekMoment() const {
    SeekMoment moment;
    moment.instruction = st.index;
    moment.state = &st;
    moment.told = seekPort.settings();
    moment.lineLeadNs = line.nextFreeNs() - line.now();
    moment.lineNs = line.now();
    return moment;
}

void Player::seekAtGoto() {
    const std::optional<SeekRound> round = seekRounds.atGoto(seekMoment());
    if (!round) return;
    // From here the run goes round this loop for ever: a line not met in a whole round, or a
    // time that rounds without time never get to, is never reached.
    if (start.kind == StartPoint::Kind::line || round->programMs <= 0) {
        controls.stop();
        return;
    }
    if (!passOver((start.programMs - st.programMs) / round->programMs, *round)) controls.stop();
}

void Player::seekAtRepeatEnd() {
    const std::optional<SeekRound> round = seekRounds.atRepeatEnd(seekMoment());
    if (!round) return;
    // The passes to come go as this one did, up to the last, which leaves the block: of the
    // count - 1 still to come, the seek still plays the last. The start lies in none of them
    // when they take no time or it is a line this pass did not play.
    std::int64_t rounds = std::int64_t{st.repeats.back().count} - 2;
    if (start.kind == StartPoint::Kind::programTime && round->programMs > 0)
        rounds = std::min(rounds, (start.programMs - st.programMs) / round->programMs);
    if (rounds <= 0) return;
    if (!passOver(rounds, *round)) {
        controls.stop();
        return;
    }
    st.repeats.back().count -= static_cast<std::uint32_t>(rounds);
}

bool Player::passOver(std::int64_t rounds, const SeekRound& round) {
    if (rounds <= 0) return true;
    std::int64_t programMs = 0;
    std::int64_t lineNs = 0;
    std::int64_t endNs = 0;
    std::int64_t endMs = 0;
    if (__builtin_mul_overflow(rounds, round.programMs, &programMs) ||
        __builtin_mul_overflow(rounds, round.lineNs, &lineNs) ||
        __builtin_add_overflow(line.nextFreeNs(), lineNs, &endNs) ||
        __builtin_add_overflow(st.programMs, programMs, &endMs))
        return false;
    st.programMs = endMs;
    line.moveOn(lineNs);
    originValid = false;
    seekRounds.forget();
    return true;
}
