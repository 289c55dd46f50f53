#include "display/LabelDisplay.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "language/Convert.h"

namespace {

constexpr int valueStart = 18;  // a 17-character caption and a blank come first
constexpr int channelLetterAt = 5;
constexpr int longestValue = 33;
constexpr int longestWave = 9;
constexpr int timeColumn = 12;
constexpr int remainingStart = 42;
constexpr int labelLength = 57;

// Caption, then blanks up to `length`, then a terminating zero.
void fillCaption(char* field, const char* caption, int length) {
    std::memset(field, ' ', length);
    std::memcpy(field, caption, std::strlen(caption));
    field[length] = '\0';
}

// Copies at most `limit` characters of `value` to `to` and terminates behind the last one.
void putValue(char* to, const char* value, int limit) {
    int n = 0;
    if (value != nullptr) {
        while (n < limit && value[n] != '\0') {
            to[n] = value[n];
            ++n;
        }
    }
    to[n] = '\0';
}

// Exactly `width` characters: the value cut or padded with blanks, no terminating zero.
void putColumn(char* to, const char* value, int width) {
    int n = 0;
    if (value != nullptr) {
        for (; n < width && value[n] != '\0'; ++n) to[n] = value[n];
    }
    for (; n < width; ++n) to[n] = ' ';
}

char channelLetter(int channel) {
    return channel == 0 ? 'A' : 'B';
}

bool isChannel(int channel) {
    return channel == 0 || channel == 1;
}

// Dwell times below this are fast stepping: no frequency text, no line marked.
constexpr int fastStepMs = 300;

}  // namespace

LabelDisplay::LabelDisplay() : syntaxErrMaxLength(255) {
    freqField[0] = statusField[0] = waveField[0] = dutyField[0] = timeField[0] = '\0';
    syntaxErr[0] = '\0';
}

void LabelDisplay::setTarget(DisplayTarget* inTarget) {
    std::lock_guard<std::mutex> guard(lock);
    target = inTarget;
    fillCaption(freqField, "Chan A frequency:", labelLength);
    fillCaption(statusField, "Status          :", labelLength);
    fillCaption(dutyField, "Chan A duty     :", labelLength);
    fillCaption(waveField, "Chan A wave     :", sizeof(waveField) - 1);
    fillCaption(timeField, "Time       total:", labelLength);
    std::memcpy(timeField + remainingStart - 11, "remaining:", 10);
}

void LabelDisplay::showFreq(int channel, const char* f1) {
    std::lock_guard<std::mutex> guard(lock);
    showFreqLocked(channel, f1);
}

void LabelDisplay::showFastFreq(int channel) {
    std::lock_guard<std::mutex> guard(lock);
    if (target == nullptr || !isChannel(channel)) return;
    bool& displayed = channel == 0 ? aFreqDisplayed : bFreqDisplayed;
    // During fast stepping this is called at every step; only the first one reaches the window.
    if (!displayed) return;
    putValue(freqField + valueStart, "fast changing", longestValue);
    freqField[channelLetterAt] = channelLetter(channel);
    target->setLabel(channel == 0 ? DisplayTarget::Label::chAFreq : DisplayTarget::Label::chBFreq,
                     freqField);
    displayed = false;
}

void LabelDisplay::showDuty(int channel, const char* duty) {
    std::lock_guard<std::mutex> guard(lock);
    showDutyLocked(channel, duty);
}

void LabelDisplay::showAWave(const char* w) {
    std::lock_guard<std::mutex> guard(lock);
    showAWaveLocked(w);
}

void LabelDisplay::showTime(const char* total, const char* remain) {
    std::lock_guard<std::mutex> guard(lock);
    showTimeLocked(total, remain);
}

void LabelDisplay::showStatus(const char* f1) {
    std::lock_guard<std::mutex> guard(lock);
    if (target == nullptr) return;
    putValue(statusField + valueStart, f1, longestValue);
    target->setLabel(DisplayTarget::Label::status, statusField);
}

void LabelDisplay::syntaxError(const char* err) {
    std::lock_guard<std::mutex> guard(lock);
    syntaxErrorLocked(err);
}

void LabelDisplay::clear() {
    std::lock_guard<std::mutex> guard(lock);
    showFreqLocked(0, " ");
    showFreqLocked(1, " ");
    showAWaveLocked(" ");
    showDutyLocked(0, " ");
    showDutyLocked(1, " ");
    showTimeLocked(" ", " ");
    syntaxErrorLocked(nullptr);
    lineMarked = false;
    aFreqDisplayed = true;
    bFreqDisplayed = true;
}

void LabelDisplay::markPlayed(int start, int end) {
    std::lock_guard<std::mutex> guard(lock);
    if (target == nullptr) return;
    // An empty range removes a highlight once; repeated empty ranges cost nothing.
    if (start == end && !lineMarked) return;
    target->setSelection(start, end);
    lineMarked = start != end;
}

void LabelDisplay::doneRun() {
    std::lock_guard<std::mutex> guard(lock);
    if (target == nullptr) return;
    target->setSelection(0, 0);
    target->setEditable(true);
}

void LabelDisplay::showFreqLocked(int channel, const char* f1) {
    if (target == nullptr || !isChannel(channel)) return;
    putValue(freqField + valueStart, f1, longestValue);
    freqField[channelLetterAt] = channelLetter(channel);
    if (channel == 0) {
        target->setLabel(DisplayTarget::Label::chAFreq, freqField);
        aFreqDisplayed = true;
    } else {
        target->setLabel(DisplayTarget::Label::chBFreq, freqField);
        bFreqDisplayed = true;
    }
}

void LabelDisplay::showDutyLocked(int channel, const char* duty) {
    if (target == nullptr || !isChannel(channel)) return;
    putValue(dutyField + valueStart, duty, longestValue);
    dutyField[channelLetterAt] = channelLetter(channel);
    target->setLabel(channel == 0 ? DisplayTarget::Label::chADuty : DisplayTarget::Label::chBDuty,
                     dutyField);
}

void LabelDisplay::showAWaveLocked(const char* w) {
    if (target == nullptr) return;
    putValue(waveField + valueStart, w, longestWave);
    target->setLabel(DisplayTarget::Label::chAWave, waveField);
}

void LabelDisplay::showTimeLocked(const char* total, const char* remain) {
    if (target == nullptr) return;
    putColumn(timeField + valueStart, total, timeColumn);
    putValue(timeField + remainingStart, remain, timeColumn);
    target->setLabel(DisplayTarget::Label::timeDisplay, timeField);
}

void LabelDisplay::syntaxErrorLocked(const char* err) {
    if (target == nullptr) return;
    if (err == nullptr) {
        std::strcpy(syntaxErr, " ");
        target->setLabel(DisplayTarget::Label::errorText, syntaxErr);
        return;
    }
    putValue(syntaxErr, err, syntaxErrMaxLength - 1);
    target->setLabel(DisplayTarget::Label::errorText, syntaxErr);
    target->selectPage(DisplayTarget::errorPage);
}

void LabelDisplay::generatorAtRest() {
    showFreq(0, "");
    showFreq(1, "");
    showStatus("stopped");
}

void LabelDisplay::generatorFault(bool lost) {
    showStatus(lost ? "stopped: generator lost" : "stopped: no generator");
}

void LabelDisplay::frequencySet(int channel, double hz) {
    char text[80];
    std::snprintf(text, sizeof text, "%.2f HZ", std::trunc(hz * 100.0) / 100.0);
    showFreq(channel, text);
}

void LabelDisplay::dutyShown(int channel, std::optional<double> percent) {
    if (!percent) {
        showDuty(channel, " ");
        return;
    }
    char text[80];
    Convert().dbl2str(*percent, text, 1);
    showDuty(channel, text);
}

void LabelDisplay::waveShown(int wave) {
    showAWave(wave == 1 ? "square" : wave == 0 ? "sine" : " ");
}

void LabelDisplay::stepBegan(const StepBegan& step) {
    if (step.dwellMs < fastStepMs) {
        markPlayed(step.markFrom, step.markFrom);
        showFastFreq(step.channel);
        return;
    }
    char text[80];
    std::snprintf(text, sizeof text, "%.2f HZ", step.hz);
    showFreq(step.channel, text);
    markPlayed(step.markFrom, step.markTo);
}
