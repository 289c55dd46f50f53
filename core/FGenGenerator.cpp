#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "FGen.h"

namespace {

constexpr std::uint64_t kMaxWord24 = 0xFFFFFF;
constexpr std::uint64_t kMaxWord32 = 0xFFFFFFFF;
// Channel A held high on model code 4: 0.3 of the 32-bit full scale.
constexpr std::uint32_t kModelDHighWord = 0x4CCCCCCD;
// Dwell times below this are fast stepping: no frequency text, no line highlight.
constexpr int kFastStepMs = 300;

// Rounded tuning word; a negative frequency gives 0 rather than a wrapped word.
std::uint64_t tuningWord(double freq, double unitsPerHz) {
    const double word = freq * unitsPerHz + 0.5;
    if (!(word > 0.0)) return 0;
    if (word >= 18446744073709551615.0) return UINT64_MAX;
    return static_cast<std::uint64_t>(word);
}

// Low 8 bits of the value cut toward zero.
u8 lowByte(double value) {
    if (!(value > -9.0e18 && value < 9.0e18)) return 0;
    return static_cast<u8>(static_cast<std::int64_t>(value) & 0xFF);
}

// A cdwell count of periods in milliseconds, at least 1.
int periodsToMillis(int periods, double freq) {
    if (freq <= 0.0) return 1;
    const double ms = periods / freq * 1000.0;
    if (ms >= INT_MAX) return INT_MAX;
    return ms < 1.0 ? 1 : static_cast<int>(ms);
}

u8 channelADutyLinear(double duty, bool convert) {
    if (convert) duty = std::clamp(duty, 3.125, 96.875);
    return lowByte(duty * 32.0 / 100.0 + 0.5);
}

}  // namespace

bool FGen::send(const u8* bytes, int count) {
    if (sio->writeDevice(const_cast<u8*>(bytes), count) == 0) return true;
    generatorLost();
    return false;
}

void FGen::generatorLost() {
    // The link closes itself after a failed write, so nothing more would reach the generator:
    // end the run here rather than play the rest to nowhere.
    if (!linkLost) lostAtLine = lc;
    linkLost = true;
    done = true;
}

bool FGen::sendByteCommand(char letter, u8 value) {
    const u8 command[] = {static_cast<u8>(letter), value};
    return send(command, 2);
}

// A word too wide for the payload is sent as the highest frequency it can hold.
std::uint32_t FGen::wordA(double freq) const {
    const std::uint64_t n = tuningWord(freq, Nwx);
    return static_cast<std::uint32_t>(std::min(n, isModelD() ? kMaxWord32 : kMaxWord24));
}

std::uint32_t FGen::wordB(double freq) const {
    return static_cast<std::uint32_t>(std::min(tuningWord(freq, nwx), kMaxWord24));
}

bool FGen::sendFreqA(std::uint32_t n) {
    if (isModelD()) {
        const u8 command[] = {'N', static_cast<u8>(n >> 24), static_cast<u8>(n >> 16),
                              static_cast<u8>(n >> 8), static_cast<u8>(n)};
        return send(command, 5);
    }
    const u8 command[] = {'N', static_cast<u8>(n >> 16), static_cast<u8>(n >> 8),
                          static_cast<u8>(n)};
    return send(command, 4);
}

bool FGen::sendFreqB(std::uint32_t n) {
    const u8 command[] = {'n', static_cast<u8>(n >> 16), static_cast<u8>(n >> 8),
                          static_cast<u8>(n)};
    return send(command, 4);
}

void FGen::showWaveName(int inWave) {
    if (inWave == 1) gdi->showAWave("square");
    if (inWave == 0) gdi->showAWave("sine");
}

bool FGen::constFreq(int channel, double freq, double inDuty) {
    if (freq == 0.0) return chanHigh(channel);
    if (channel == 0) {
        N = wordA(freq);
        if (!sendFreqA(N)) return false;
        if (!setDuty(0, inDuty, true)) return false;
        if (!sendByteCommand('w', static_cast<u8>(wave))) return false;
        showWaveName(wave);
    } else if (channel == 1) {
        bFreq = freq;
        bDuty = inDuty;
        if (!sendFreqB(wordB(freq))) return false;
        if (!setDuty(1, inDuty, true)) return false;
    }
    std::snprintf(msg, sizeof msg, "%.2f HZ", std::trunc(freq * 100.0) / 100.0);
    gdi->showFreq(channel, msg, nullptr);
    return true;
}

bool FGen::runSingle(double inFreq, int inDwell) {
    skip = false;
    if (done) return true;
    const bool played = !(inFreq < 0.0 || inFreq > maxFreq[progChan]);
    if (observer != nullptr) observer->stepBegins(statementLine + 1, progChan, inFreq, played);
    if (!played) return true;
    if (inDwell < 0) inDwell = periodsToMillis(-inDwell, inFreq);

    if (vGateM != 0.0) {
        const int gateChan = progChan == 0 ? 1 : 0;
        const double gate = std::max(vGateM * inFreq + vGateB, 0.0);
        if (!constFreq(gateChan, std::min(gate, maxFreq[gateChan]), vGateDuty)) return false;
    }
    if (vDutyM != 0.0) setDuty(progChan, vDutyM * inFreq + vDutyB, true);

    if (progChan == 0) {
        N = wordA(inFreq);
        if (!sendFreqA(N)) return false;
    } else {
        bFreq = inFreq;
        N = wordB(inFreq);
        if (!sendFreqB(N)) return false;
    }
    showStep(inFreq, inDwell);
    msleep(inDwell);
    while (hold && !done) msleep(200);
    return true;
}

void FGen::showStep(double inFreq, int inDwell) {
    // The editor counts a line break as one position, so a line's position is its offset
    // in the prepared text.
    const bool onLine = progToken != nullptr && lc < lines;
    const int start = onLine ? static_cast<int>(progToken[lc] - progToken[0]) : 0;
    if (inDwell < kFastStepMs) {
        gdi->highLite(start, start);
        gdi->showFastFreq(progChan);
        return;
    }
    std::snprintf(msg, sizeof msg, "%.2f HZ", inFreq);
    gdi->showFreq(progChan, msg, nullptr);
    if (!onLine) {
        gdi->highLite(start, start);
        return;
    }
    const bool lastLine = lc + 1 == lines;
    const int end = lastLine ? start + 500 : static_cast<int>(progToken[lc + 1] - progToken[0]) - 1;
    gdi->highLite(start, end);
}

bool FGen::runFreq(double) {
    return true;
}

bool FGen::setDuty(int channel, double tmpDuty, bool iconvert) {
    conv.dbl2str(tmpDuty, msg, 1);
    if (channel == 1) {
        double d = tmpDuty;
        if (d <= 0.0) d = 0.39;
        if (d >= 100.0) d = 99.6;
        const u8 value = lowByte(d * 255.0 / 100.0 + 0.5);
        bDuty = d;
        if (!sendByteCommand('c', value)) return false;
        if (iconvert) gdi->showDuty(1, msg);
        return true;
    }
    if (channel != 0) return true;

    double d = tmpDuty;
    if (iconvert) d += calDutyA;
    u8 value = 0;
    if (!isModelD()) {
        value = channelADutyLinear(d, iconvert);
    } else if (!iconvert) {
        value = lowByte(d);
    } else if (d == 50.0) {
        value = 64;
    } else {
        // The threshold at which a sine spends the wanted fraction of its period above it.
        const double fraction = std::clamp(d / 100.0, 0.1, 0.9);
        const int index = static_cast<int>(127.0 * fraction + 0.5);
        const double level = std::clamp(0.5 * sinTable[index] + 0.5 - 0.003, 0.0, 127.0 / 128.0);
        value = lowByte(127.0 * level + 0.5);
    }
    if (!sendByteCommand('C', value)) return false;
    gdi->showDuty(0, (!iconvert && d == 0.0) ? " " : msg);
    return true;
}

bool FGen::setWave(int inWave, bool show) {
    if (!sendByteCommand('w', static_cast<u8>(inWave))) return false;
    if (show) showWaveName(inWave);
    return true;
}

bool FGen::setOffset(double tmpOffset, bool adjust) {
    double value = tmpOffset;
    if (adjust) {
        if (tmpOffset == 0.0) {
            value = 127;
        } else if (tmpOffset == 100.0) {
            value = 0;
        } else if (tmpOffset == 50.0) {
            value = 63;
        } else {
            value = (1.0 - tmpOffset / 100.0) * 127.0 + 0.5;
        }
    }
    return sendByteCommand('O', lowByte(value));
}

bool FGen::chanLow(int) {
    if (!sendByteCommand('c', 0)) return false;
    const u8 zeroFreq[] = {'n', 0, 0, 0};
    return send(zeroFreq, 4);
}

bool FGen::chanHigh(int chan) {
    if (chan == 1) {
        bFreq = 0.0;
        if (!sendByteCommand('c', 1)) return false;
        if (!sendFreqB(0)) return false;
        gdi->showDuty(1, " ");
        return true;
    }
    if (chan != 0) return true;
    if (!isModelD()) {
        gdi->showAWave(" ");
        if (!sendFreqA(0)) return false;
        if (!sendByteCommand('C', 0xFF)) return false;
        gdi->showDuty(0, " ");
        return true;
    }
    sendByteCommand('w', 1);
    gdi->showAWave(" ");
    if (!setDuty(0, 0, false)) return false;
    N = kModelDHighWord;
    if (!sendFreqA(N)) return false;
    gdi->showDuty(0, " ");
    return true;
}

bool FGen::reset() {
    const bool wasOpen = sio->open;
    sio->reset();
    if (wasOpen && !sio->open) {
        generatorLost();
        return false;
    }
    return true;
}
