#pragma once
#include <mutex>

#include "display/DisplayTarget.h"
#include "engine/RunEvents.h"

// The engine's only way into the window. Composes each label text in a fixed buffer
// (an 18-character caption, then the value cut to a fixed length) and hands the finished
// text to its target. One lock over all operations; callable from any thread.
class LabelDisplay : public RunEvents {
  public:
    LabelDisplay();
    // Stands in for the window's setRunDlg: the target wraps the labels, notebook and editor.
    // Fills the composition buffers with their captions. Call once before any display call.
    void setTarget(DisplayTarget* target);

    void showFreq(int channel, const char* f1);
    void showFastFreq(int channel);
    void showDuty(int channel, const char* duty);
    void showAWave(const char* w);
    void showTime(const char* total, const char* remain);
    void showStatus(const char* f1);
    void syntaxError(const char* err);  // null blanks the error label
    void clear();
    void markPlayed(int start, int end);
    void doneRun();

    // The run's events, composed into the same texts.
    void displayCleared() override { clear(); }
    void generatorStarted() override { showStatus("running"); }
    void generatorAtRest() override;
    void printed(const std::string& text, std::uint32_t) override { showStatus(text.c_str()); }
    void generatorFault(bool lost) override;
    void channelBlanked(int channel) override { showFreq(channel, ""); }
    void walkEnded(int channel) override { showFreq(channel, " "); }
    void frequencySet(int channel, double hz) override;
    void dutyShown(int channel, std::optional<double> percent) override;
    void waveShown(int wave) override;
    void stepBegan(const StepBegan& step) override;
    void pauseBegan(const PauseBegan& pause) override { markPlayed(pause.markFrom, pause.markTo); }
    void pauseEnded() override { showStatus("running"); }
    void paused(std::int64_t) override { showStatus("Paused"); }
    void resumed(std::int64_t) override { showStatus("Running"); }
    void held(std::int64_t) override { showStatus("Hold"); }
    void released(std::int64_t) override { showStatus("Running"); }
    void fault(const RunFault& fault) override { syntaxError(fault.report.c_str()); }
    void ended(const RunEnd&) override { doneRun(); }

  private:
    void showFreqLocked(int channel, const char* f1);
    void showDutyLocked(int channel, const char* duty);
    void showAWaveLocked(const char* w);
    void showTimeLocked(const char* total, const char* remain);
    void syntaxErrorLocked(const char* err);

    std::mutex lock;
    DisplayTarget* target = nullptr;
    char freqField[60];
    char statusField[60];
    char waveField[40];
    char dutyField[60];
    char timeField[60];
    char syntaxErr[255];
    int syntaxErrMaxLength;
    bool aFreqDisplayed = true;
    bool bFreqDisplayed = true;
    bool lineMarked = false;
};
