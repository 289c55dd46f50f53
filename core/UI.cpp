#include "UI.h"

// Placeholder until the display adapter lands.
UI::UI() : syntaxErrMaxLength(255) {}
void UI::setTarget(DisplayTarget* t) { target = t; }
void UI::showFreq(int, const char*, const char*) {}
void UI::showFastFreq(int) {}
void UI::showDuty(int, const char*) {}
void UI::showAWave(const char*) {}
void UI::showTime(const char*, const char*) {}
void UI::showStatus(const char*) {}
void UI::syntaxError(const char*) {}
void UI::clear() {}
void UI::highLite(int, int) {}
void UI::doneRun() {}
void UI::errMsg(const char*) {}
void UI::showFreqLocked(int, const char*) {}
void UI::showDutyLocked(int, const char*) {}
void UI::showAWaveLocked(const char*) {}
void UI::showTimeLocked(const char*, const char*) {}
void UI::syntaxErrorLocked(const char*) {}
