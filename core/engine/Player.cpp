#include "engine/Player.h"

#include <climits>
#include <cmath>
#include <thread>

#include "engine/StatementEffect.h"
#include "engine/SweepSteps.h"
#include "language/ErrorReport.h"

namespace {

using Op = Instruction::Op;

// A tight loop sleeps briefly after this many jumps in a row without any wait in between.
constexpr std::uint32_t kJumpsBeforeRest = 1000;
constexpr std::int64_t kRestUs = 1000;
// A pause statement this long blanks the program channel's frequency.
constexpr int kDisplayDelayMs = 500;

// Negative settings hold a percentage of the frequency.
double halfWidth(double setting, double f) {
    return setting > 0 ? setting : f * setting / -100;
}

// Whole steps of a walk, kept within int so that the dwell division stays defined.
long long stepCount(double span, double step, double rounding) {
    const double count = span / step + rounding;
    if (!(count >= 0)) return 0;
    if (count >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<long long>(count);
}

}  // namespace

Player::Player(const Program& program, const GeneratorModel& model, GeneratorPort& port,
               Clock& clock, PlayControls& controls, RunEvents& events)
    : program(program),
      model(model),
      runPort(port),
      runClock(clock),
      controls(controls),
      runEvents(events),
      seekPort(model, seekClock),
      port(port),
      clock(clock),
      events({&events}) {}

bool Player::play() {
    if (controls.stopped()) return true;
    inPass = true;
    st.programMs = 0;
    st.lineUs = 0;
    // The run pass begins when the line has carried the start sequence; its first step's time
    // counts from there, whatever the start took.
    passStartNs = line.nextFreeNs();
    originValid = false;
    events.passBegins(program);
    const auto& statements = program.instructions();
    Outcome outcome = Outcome::ok;
    for (st.readingLine = 0; st.readingLine < program.lineCount() && !controls.stopped();
         ++st.readingLine) {
        statementLine = st.readingLine;
        const std::size_t end = program.lineBegin(statementLine + 1);
        for (st.index = program.lineBegin(statementLine);
             st.index < end && !controls.stopped() && outcome == Outcome::ok; ++st.index) {
            outcome = execute(statements[st.index]);
        }
        if (outcome != Outcome::ok) break;
    }
    // Played to its end, the pass lasts until the line has carried its last command.
    if (outcome == Outcome::ok && !controls.stopped()) st.lineUs = passUs(line.nextFreeNs());
    // A start never reached: the generator hears the resting sequence all the same.
    if (seeking) turnToRun();
    if (outcome == Outcome::ok) events.displayCleared();
    events.passEnds(st.lineUs);
    inPass = false;
    return outcome == Outcome::ok || outcome == Outcome::exitRun;
}

Player::Outcome Player::fail(const std::string& text, const Instruction& s) {
    RunFault fault;
    fault.line = st.readingLine + 1;
    fault.column = s.column;
    fault.text = text;
    fault.report = errorReport(text, st.readingLine, program);
    events.fault(fault);
    return Outcome::fault;
}

Player::Outcome Player::execute(const Instruction& s) {
    if (const char* fault = stateFault(s, st, model)) return fail(fault, s);
    const int previousChannel = st.progChan;
    applyStatementEffect(s, st);
    switch (s.op) {
        case Op::frequency:
            return playFrequency(s);
        case Op::pause:
            return playPause(s);
        case Op::print:
            events.printed(s.text, statementLine + 1);
            return Outcome::ok;
        case Op::exit:
            return Outcome::exitRun;
        case Op::program:
            return playProgram(previousChannel);
        case Op::wave:
            return sent(setWave(st.wave, true));
        case Op::duty:
            setDuty(st.progChan, s.arg(0), true);
            return Outcome::ok;
        case Op::rawDuty:
            // A vduty relation stays in force for the following frequencies.
            setDuty(st.progChan, s.arg(0), false);
            return Outcome::ok;
        case Op::vduty:
            // A flat line never changes with the frequency, so set it once now.
            if (st.vDutyM == 0) setDuty(st.progChan, st.vDutyB, true);
            return Outcome::ok;
        case Op::pulse:
            return sent(constFreq(1 - st.progChan, s.arg(0), s.arg(1)));
        case Op::backfreq:
            return sent(constFreq(s.channel, s.arg(0), s.arg(1)));
        case Op::vbackfreq:
            return playVgate(s.channel);
        case Op::vgate:
            return playVgate(1 - st.progChan);
        case Op::offset:
            return sent(setOffset(st.offset, true));
        case Op::rawOffset:
            return sent(setOffset(st.offset, false));
        case Op::sweep:
            return playSweep(s);
        case Op::end:
            return playEnd();
        case Op::gotoLabel:
            return playGoto(s);
        case Op::fault:
            return fail(s.text, s);
        case Op::dwell:
        case Op::cdwell:
        case Op::fuzz:      // shapes the following frequencies
        case Op::converge:  // likewise
        case Op::repeat:
        case Op::label:  // labels were read with the program
            return Outcome::ok;
    }
    return Outcome::ok;
}

Player::Outcome Player::playFrequency(const Instruction& s) {
    const double f = s.arg(0);
    if (st.fuzz != 0.0) return sent(fuzzWalk(f));
    if (st.converge != 0.0) return sent(convergeWalk(f));
    return sent(runSingle(f, st.dwell));
}

Player::Outcome Player::playPause(const Instruction& s) {
    const double ms = s.arg(0) * 1000.0;
    const int millis = ms >= INT_MAX ? INT_MAX : static_cast<int>(ms);
    seekRow(millis, false);
    const std::int64_t startNs = line.nextFreeNs();
    PauseBegan pause;
    pause.line = statementLine + 1;
    pause.channel = st.progChan;
    pause.lengthMs = millis;
    pause.programMs = st.programMs;
    pause.lineUs = passUs(startNs);
    markLine(st.readingLine, &pause.markFrom, &pause.markTo);
    events.pauseBegan(pause);
    if (millis >= kDisplayDelayMs) events.channelBlanked(st.progChan);
    if (!chanLow()) return Outcome::genFailed;
    st.programMs += wait(millis, true, startNs);
    if (!constFreq(1, st.bFreq, st.bDuty)) return Outcome::genFailed;
    events.pauseEnded();
    return Outcome::ok;
}

Player::Outcome Player::playProgram(int previousChannel) {
    events.channelBlanked(previousChannel);
    if (!setDuty(st.progChan, 50, true)) return Outcome::genFailed;
    if (st.progChan == 1) {
        chanHigh(0);
        return Outcome::ok;
    }
    chanHigh(1);
    return sent(setWave(st.wave, true));
}

// The other channel follows the program frequency; with a slope of 0 it is constant, set now.
Player::Outcome Player::playVgate(int channel) {
    if (st.vGateM != 0) return Outcome::ok;
    return sent(constFreq(channel, st.vGateB, st.vGateDuty));
}

bool Player::fuzzWalk(double f) {
    const double t = halfWidth(st.fuzz, f);
    const double low = f - t > 0 ? f - t : 0;
    const double high = f + t;
    const long long steps = stepCount(high - low, st.fuzzStep, 0);  // fuzz refuses a step of 0
    // A band narrower than one step plays only its lowest frequency, for the whole dwell.
    const int stepDwell = static_cast<int>(st.dwell / (steps != 0 ? steps : 1));
    for (double x = low; x <= f + t && !controls.stopped(); x += st.fuzzStep) {
        if (x > limit(st.progChan)) break;  // the rest of the band is beyond the limit too
        if (!runSingle(x, stepDwell)) return false;
        if (x + st.fuzzStep == x) break;  // a step lost in the frequency's precision
    }
    events.walkEnded(st.progChan);
    return true;
}

bool Player::convergeWalk(double f) {
    const double t = halfWidth(st.converge, f);
    const double step = st.convergeStep;
    // Without a whole step the frequency itself fills the dwell.
    const long long steps = step > 0 ? stepCount(t, step, 0.5) : 0;
    const int stepDwell = static_cast<int>(st.dwell / (2 * steps + 1));
    const double low = f - t;
    const double high = f + t;
    // Steps on both sides beyond the range are passed over at once.
    long long i = firstConvergeStepInRange(low, high, step, steps, limit(st.progChan));
    double previousLow = i > 0 ? low + static_cast<double>(i - 1) * step : NAN;
    for (; i < steps && !controls.stopped(); ++i) {
        const double lowStep = low + static_cast<double>(i) * step;
        if (lowStep == previousLow) break;  // a step lost in the frequency's precision
        previousLow = lowStep;
        if (!runSingle(lowStep, stepDwell)) return false;
        if (!runSingle(high - static_cast<double>(i) * step, stepDwell)) return false;
    }
    if (!runSingle(f, stepDwell)) return false;
    events.walkEnded(st.progChan);
    return true;
}

Player::Outcome Player::playSweep(const Instruction& s) {
    const double start = s.arg(0);
    const double end = s.arg(1);
    const double step = s.arg(2);
    // The 0.001 Hz tolerance keeps the end frequency when decimal steps add up just past it.
    const bool upwards = end >= start;
    const double delta = upwards ? step : -step;
    const double top = limit(st.progChan);
    double x = start;
    while ((upwards ? x <= end + 0.001 : x >= end - 0.001) && !controls.stopped()) {
        if (x > top) {
            // Steps beyond the limit are not played; passing them one by one could take days.
            if (upwards) break;
            x = firstStepAtOrBelow(x, delta, top);
            if (x > top) break;  // the step is lost in the frequency's precision up there
            continue;
        }
        if (!runSingle(x, st.dwell)) return Outcome::genFailed;
        if (x + delta == x) break;  // a step lost in the frequency's precision
        x += delta;
    }
    events.walkEnded(st.progChan);
    return Outcome::ok;
}

Player::Outcome Player::playEnd() {
    PlayState::Repeat& top = st.repeats.back();
    if (top.count <= 1) {
        st.repeats.pop_back();
        return Outcome::ok;
    }
    if (seeking) seekAtRepeatEnd();
    --top.count;
    st.readingLine = top.line;
    paceJump();
    return Outcome::ok;
}

Player::Outcome Player::playGoto(const Instruction& s) {
    const long target = program.labelLine(s.text);
    if (target < 0 || static_cast<std::uint32_t>(target) >= program.lineCount())
        return fail("label does not exist", s);
    events.jumped(jumpState());
    if (seeking) seekAtGoto();
    st.readingLine = static_cast<std::uint32_t>(target);
    paceJump();
    return Outcome::ok;
}

JumpState Player::jumpState() const {
    JumpState state;
    state.instruction = st.index;
    state.line = statementLine;
    state.channel = st.progChan;
    state.depth = static_cast<int>(st.repeats.size());
    for (int i = 0; i < state.depth; ++i) {
        state.counts[i] = st.repeats[static_cast<std::size_t>(i)].count;
        state.lines[i] = st.repeats[static_cast<std::size_t>(i)].line;
    }
    return state;
}

void Player::paceJump() {
    // Other threads need a turn only when the loop runs on real time.
    if (!clock.passesInstantly()) std::this_thread::yield();
    // Any wait since the previous jump moved the clock on by at least a millisecond.
    const std::int64_t now = clock.nowUs();
    if (now - lastJumpUs >= kRestUs) jumpsWithoutWait = 0;
    if (++jumpsWithoutWait >= kJumpsBeforeRest) {
        clock.sleepUs(kRestUs);
        jumpsWithoutWait = 0;
    }
    lastJumpUs = clock.nowUs();
}

bool JumpState::operator==(const JumpState& other) const {
    if (instruction != other.instruction || channel != other.channel || depth != other.depth)
        return false;
    for (int i = 0; i < depth; ++i) {
        if (counts[i] != other.counts[i] || lines[i] != other.lines[i]) return false;
    }
    return true;
}

const char* endReasonName(EndReason reason) {
    switch (reason) {
        case EndReason::finished:
            return "finished";
        case EndReason::stopped:
            return "stopped";
        case EndReason::signal:
            return "signal";
        case EndReason::generatorLost:
            return "generator lost";
        case EndReason::fault:
            return "fault";
    }
    return "stopped";
}
