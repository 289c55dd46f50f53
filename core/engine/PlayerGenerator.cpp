/*
 * Turns the player's settings and steps into generator commands. The setters encode a value, pass
 * it to send and tell the run events; send books the command's time in the line schedule and hands
 * it to the port, which during a seek is the recorder. A refused command marks the generator lost,
 * stops the controls and comes back as false. The channel B frequency and duty kept in st are what
 * the wait plays again after a pause, so the order and place of their updates matter.
 */
#include <algorithm>
#include <climits>

#include "engine/Check.h"
#include "engine/Player.h"
#include "generator/LineTime.h"

namespace {

using Kind = GeneratorCommand::Kind;

// Dwell times below this are fast stepping: no frequency text, no line marked.
constexpr int kFastStepMs = 300;
// The last line is marked this far, whatever its length.
constexpr long kLastLineMark = 500;

// A cdwell count of periods in milliseconds, at least 1.
int periodsToMillis(int periods, double freq) {
    if (freq <= 0.0) return 1;
    // 10 periods at 4 Hz make 2500 ms; 1 period at 3000 Hz makes 0.33 ms, which is raised to 1.
    const double ms = periods / freq * 1000.0;
    // Tested before the cast: converting a double beyond the range of int is undefined.
    if (ms >= INT_MAX) return INT_MAX;
    return ms < 1.0 ? 1 : static_cast<int>(ms);
}

}  // namespace

double Player::limit(int channel) const {
    return channelLimit(model, channel);
}

// Later calls keep the line of the first failure: the resting sequence may fail to send again
// after the loss.
void Player::noteLost() {
    // The link closes itself after a failed write, so nothing more would reach the generator:
    // end the run here rather than play the rest to nowhere.
    if (!lost) lostLine = st.readingLine;
    lost = true;
    controls.stop();
}

// The line time is booked before the port takes the command, so nextFreeNs() already includes it
// when runSingle measures what a step's commands took.
bool Player::send(Kind kind, std::uint32_t value) {
    line.send(line::commandNs(kind, model));
    if (port.send({kind, value})) return true;
    noteLost();
    return false;
}

bool Player::reset() {
    return send(Kind::reset, 0);
}

void Player::startState(const PlayState& carried) {
    st = carried;
    // The check pass read every line.
    st.readingLine = program.lineCount();
    reset();
    setWave(1, true);
    // The gate slope must be zero before runSingle, or the 0 Hz step would also set the other
    // channel. That step adds nothing to the program time, as the run pass has not begun.
    st.progChan = 0;
    st.vGateM = 0.0;
    st.vGateB = 0.0;
    st.vGateDuty = 50.0;
    runSingle(0.0, 1);
    st.bDuty = 50.0;
    setDuty(st.progChan, 50, true);
    setDuty(1, st.bDuty, true);
    st.offset = 100.0;
    setOffset(0, false);
    events.generatorStarted();
    chanHigh(1);
}

void Player::restingState() {
    // The queue is dropped before the reset goes out; afterwards it could take the resting
    // sequence with it.
    events.generatorAtRest();
    // A stopped run's queued steps would reach the generator before the rest: drop them.
    if (controls.stopped()) port.discardQueued();
    reset();
    chanLow();
    setOffset(0, false);
}

// 0 Hz stands for a channel held high. The wait calls this after a pause with st.bFreq and
// st.bDuty, so a channel B that was held high comes back held high.
bool Player::constFreq(int channel, double freq, double duty, bool followsStep) {
    if (freq == 0.0) return chanHigh(channel);
    if (channel == 0) {
        if (!sendFrequency(0, freq, followsStep)) return false;
        if (!setDuty(0, duty, true)) return false;
        // Sent again with each frequency, because holding channel A high can leave the generator
        // on wave 1 while st.wave keeps the program's wave.
        if (!send(Kind::wave, static_cast<std::uint8_t>(st.wave))) return false;
        events.waveShown(st.wave);
    } else {
        st.bFreq = freq;
        st.bDuty = duty;
        if (!sendFrequency(1, freq, followsStep)) return false;
        if (!setDuty(1, duty, true)) return false;
    }
    events.frequencySet(channel, freq);
    return true;
}

bool Player::sendFrequency(int channel, double freq, bool followsStep) {
    const bool a = channel == 0;
    const std::uint32_t word = a ? protocol::wordA(freq, model) : protocol::wordB(freq, model);
    if (!send(a ? Kind::frequencyA : Kind::frequencyB, word)) return false;
    // The word holds the frequency only as finely as the model can, so the event carries both the
    // asked frequency and the one the word gives.
    const double played = a ? model.playedHzA(word) : model.playedHzB(word);
    events.frequencyTold({toldLine(), channel, freq, played, followsStep});
    return true;
}

// Plays one step: a negative `dwell` counts periods, so -10 at 4 Hz lasts 2500 ms. True does not
// mean the step was played: a stopped run and a frequency outside the channel's limit also return
// true, without sending or waiting.
bool Player::runSingle(double freq, int dwell) {
    controls.clearSkip();
    if (controls.stopped()) return true;
    if (freq < 0.0 || freq > limit(st.progChan)) {
        events.stepPassedOver(
            {statementLine + 1, st.progChan, freq, st.programMs, passUs(line.nextFreeNs())});
        return true;
    }
    if (dwell < 0) dwell = periodsToMillis(-dwell, freq);
    // Comes before the step's first command, since it may turn the port from the recorder to the
    // generator, and after the dwell is in milliseconds, which it compares with the start point.
    seekRow(dwell, true);
    // The dwell counts from here: the step's own commands are part of it.
    const std::int64_t startNs = line.nextFreeNs();
    events.stepCommandsBegin(passUs(startNs));

    if (st.vGateM != 0.0) {
        const int gateChan = 1 - st.progChan;
        // With slope 0.5 and offset 10, a step of 100 Hz puts 60 Hz on the other channel. A
        // negative result becomes 0, which constFreq holds high; one above the limit is capped,
        // not passed over.
        const double gate = std::max(st.vGateM * freq + st.vGateB, 0.0);
        if (!constFreq(gateChan, std::min(gate, limit(gateChan)), st.vGateDuty, true)) return false;
    }
    if (st.vDutyM != 0.0) setDuty(st.progChan, st.vDutyM * freq + st.vDutyB, true);

    if (st.progChan == 0) {
        if (!send(Kind::frequencyA, protocol::wordA(freq, model))) return false;
    } else {
        st.bFreq = freq;
        if (!send(Kind::frequencyB, protocol::wordB(freq, model))) return false;
    }
    StepBegan step = stepAt(freq, dwell);
    step.lineUs = passUs(startNs);
    // The wait counts from startNs too: commands that take 8 ms of a 100 ms dwell leave 92 ms.
    step.commandsUs = (line.nextFreeNs() - startNs) / 1000;
    events.stepBegan(step);
    // Less than the dwell when the run was stopped during it, so the program time ends where the
    // stop came.
    const std::int64_t covered = wait(dwell, true, startNs);
    if (inPass) st.programMs += covered;
    while (controls.holding() && !controls.stopped()) wait(200, false);
    return true;
}

// Lines starting at 0 and 12 give the mark 0 to 11 for the first. The parameter `line` hides the
// schedule member of that name.
void Player::markLine(std::uint32_t line, long* from, long* to) const {
    if (line >= program.lineCount()) {
        *from = *to = 0;
        return;
    }
    // The editor counts a line break as one position, so a line's position is its offset in
    // the program text.
    *from = static_cast<long>(program.lineOffset(line));
    *to = line + 1 == program.lineCount() ? *from + kLastLineMark
                                          : static_cast<long>(program.lineOffset(line + 1)) - 1;
}

StepBegan Player::stepAt(double freq, int dwell) const {
    StepBegan step;
    // Told 1-based; 0 means no program line, as in the start state, where readingLine lies past
    // the last line.
    step.line = st.readingLine < program.lineCount() ? st.readingLine + 1 : 0;
    step.statementLine = statementLine + 1;
    step.channel = st.progChan;
    step.hz = freq;
    step.dwellMs = dwell;
    step.programMs = st.programMs;
    markLine(st.readingLine, &step.markFrom, &step.markTo);
    if (dwell < kFastStepMs) step.markTo = step.markFrom;
    return step;
}

bool Player::setDuty(int channel, double duty, bool convert, bool tell) {
    std::uint8_t byte = 0;
    double percentSet = 0;
    if (channel == 1) {
        double kept = 0;
        byte = protocol::dutyByteB(duty, &kept);
        // Keeps the duty dutyByteB gives back rather than the one asked for; resuming from a pause
        // sends this one.
        st.bDuty = kept;
        if (!send(Kind::dutyB, byte)) return false;
        if (convert) events.dutyShown(1, duty);
        percentSet = GeneratorModel::dutyPercentB(byte);
    } else if (channel == 0) {
        byte = protocol::dutyByteA(duty, convert, model);
        if (!send(Kind::dutyA, byte)) return false;
        if (!convert && duty == 0.0)
            events.dutyShown(0, std::nullopt);
        else
            events.dutyShown(0, duty);
        percentSet = model.dutyPercentA(byte);
    } else {
        // Only channels 0 and 1 exist; another number sends nothing and counts as success.
        return true;
    }
    if (tell) events.dutyTold({toldLine(), channel, duty, !convert, percentSet});
    return true;
}

bool Player::setWave(int wave, bool show) {
    if (!send(Kind::wave, static_cast<std::uint8_t>(wave))) return false;
    if (show) events.waveShown(wave);
    events.waveTold({toldLine(), wave});
    return true;
}

bool Player::setOffset(double value, bool adjust) {
    const std::uint8_t byte = protocol::offsetByte(value, adjust);
    if (!send(Kind::offset, byte)) return false;
    events.offsetSent(byte, adjust ? std::optional<double>(value) : std::nullopt);
    events.offsetTold({toldLine(), value, !adjust, byte});
    return true;
}

// Leaves st.bFreq and st.bDuty alone: Pause silences channel B through here, and resuming needs
// them to bring it back.
bool Player::chanLow() {
    if (!send(Kind::dutyB, protocol::heldLowDutyB)) return false;
    if (!send(Kind::frequencyB, 0)) return false;
    events.levelTold({toldLine(), 1, false});
    return true;
}

bool Player::chanHigh(int channel) {
    if (channel == 1) {
        // Unlike chanLow, this records the level as 0 Hz, so a resume after a pause restores the
        // held level and not an earlier frequency.
        st.bFreq = 0.0;
        if (!send(Kind::dutyB, protocol::heldHighDutyB)) return false;
        if (!send(Kind::frequencyB, 0)) return false;
        events.dutyShown(1, std::nullopt);
        events.channelHeld(1);
        events.levelTold({toldLine(), 1, true});
        return true;
    }
    if (channel != 0) return true;
    // Models without the wide word hold the level by the duty byte at frequency 0; the others by a
    // special frequency word on wave 1 with duty byte 0.
    if (!model.wideWordA()) {
        events.waveShown(-1);
        if (!send(Kind::frequencyA, 0)) return false;
        if (!send(Kind::dutyA, protocol::heldHighDutyA)) return false;
        events.dutyShown(0, std::nullopt);
        events.channelHeld(0);
        events.levelTold({toldLine(), 0, true});
        return true;
    }
    send(Kind::wave, 1);
    events.waveShown(-1);
    // The duty byte 0 is part of the held level, no duty of its own.
    if (!setDuty(0, 0, false, false)) return false;
    if (!send(Kind::frequencyA, protocol::heldHighWordA)) return false;
    events.dutyShown(0, std::nullopt);
    events.channelHeld(0);
    events.levelTold({toldLine(), 0, true});
    return true;
}
