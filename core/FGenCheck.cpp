#include "FGen.h"
#include "LoopWithoutTime.h"

namespace {

// Keeps the error report; the check pass's other display calls go nowhere.
class ReportCapture : public DisplayTarget {
  public:
    void setLabel(Label which, const std::string& text) override {
        if (which == Label::errorText) report = text;
    }
    void selectPage(int) override {}
    void setSelection(long, long) override {}
    void setEditable(bool) override {}

    std::string report;
};

}  // namespace

bool FGen::checkProgram(std::string* report, int* totalMs, bool* estimate) {
    ReportCapture capture;
    UI checkDisplay;
    checkDisplay.setTarget(&capture);
    UI* const windowDisplay = gdi;
    gdi = &checkDisplay;

    progChan = 0;
    lines = 0;
    // The text, lines and labels stay with the engine; its destructor frees them.
    const bool passed = prepareProgram() && parseProg(true) && !refusesLoopWithoutTime();

    gdi = windowDisplay;
    if (report != nullptr) *report = passed ? std::string() : capture.report;
    if (totalMs != nullptr) *totalMs = totalTime;
    if (estimate != nullptr) *estimate = estimateTime;
    return passed;
}

bool FGen::refusesLoopWithoutTime() {
    if (!loopSearch || !hasGoto) return false;
    const std::uint32_t line = findLoopWithoutTime(source, GeneratorModel{device, sio->X, sio->x});
    if (line == 0) return false;
    refuseLoopWithoutTime(line - 1);
    return true;
}

void FGen::refuseLoopWithoutTime(std::uint32_t line) {
    lc = line;
    syntaxError(loopWithoutTimeFault);
    done = true;
}
