#include "OfflineEngine.h"

#include "ToolkitInit.h"

OfflineEngine::OfflineEngine(const std::string& program) {
    ensureToolkit();
    devio.setTraceStream(nullptr);
    display.setTarget(&recorder);
    fgen = std::make_unique<FGen>(&devio, program, &display, &fakeClock);
}

std::string OfflineEngine::errorText() const {
    return recorder.lastLabel(DisplayTarget::Label::errorText);
}
