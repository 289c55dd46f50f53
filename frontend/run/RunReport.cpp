/*
 * Turns run events into the ending text and the lost flag that the window reads, both guarded by
 * the lock. A fault must arrive before the end, since ended() builds its text from the line kept
 * by fault().
 */
#include "run/RunReport.h"

#include "run/RunTexts.h"

// The last run's ending no longer stands.
void RunReport::runStarted(const RunStart&) {
    forget();
}

void RunReport::forget() {
    std::lock_guard<std::mutex> guard(lock);
    ending.reset();
    faultLine = 0;
    generatorLost = false;
}

void RunReport::fault(const RunFault& fault) {
    std::lock_guard<std::mutex> guard(lock);
    faultLine = fault.line;
}

void RunReport::ended(const RunEnd& end) {
    std::lock_guard<std::mutex> guard(lock);
    ending = runEndText(end.reason, faultLine);
    generatorLost = end.reason == EndReason::generatorLost;
}

void RunReport::offsetSent(std::uint8_t byte, std::optional<double> percent) {
    // Goes straight to the target without the lock, as it touches none of the guarded fields.
    target.setLabel(DisplayTarget::Label::offset, offsetLabelText(byte, percent));
}

std::optional<std::string> RunReport::endText() const {
    std::lock_guard<std::mutex> guard(lock);
    return ending;
}

bool RunReport::lostGenerator() const {
    std::lock_guard<std::mutex> guard(lock);
    return generatorLost;
}
