#include "OfflineEngine.h"

OfflineEngine::OfflineEngine(const std::string& program) {
    devio.setTraceStream(nullptr);
    display.setTarget(&recorder);
    run = std::make_unique<Engine>(port, program, display, fakeClock);
}

std::string OfflineEngine::errorText() const {
    return recorder.lastLabel(DisplayTarget::Label::errorText);
}
