#include "FGen.h"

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
    const bool passed = prepareProgram() && parseProg(true);

    gdi = windowDisplay;
    if (report != nullptr) *report = passed ? std::string() : capture.report;
    if (totalMs != nullptr) *totalMs = totalTime;
    if (estimate != nullptr) *estimate = estimateTime;
    return passed;
}
