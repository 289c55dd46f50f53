#pragma once
#include <memory>
#include <string>

#include "FakeClock.h"
#include "RecordingTarget.h"
#include "display/LabelDisplay.h"
#include "engine/Engine.h"
#include "generator/LinkPort.h"
#include "serial/DevIO.h"

// An engine with no generator: its link has no port, so it assumes model code 4 with
// crystal and clock code 2 (channel A up to 72 MHz, channel B up to 50 kHz) and its commands
// go nowhere. For the interpreter, the text and the waits where no byte matters.
class OfflineEngine {
  public:
    explicit OfflineEngine(const std::string& program = "");

    Engine& engine() { return *run; }
    RecordingTarget& target() { return recorder; }
    FakeClock& clock() { return fakeClock; }
    // The error label's last text.
    std::string errorText() const;

  private:
    DevIO devio;
    LinkPort port{devio};
    RecordingTarget recorder;
    LabelDisplay display;
    FakeClock fakeClock;
    std::unique_ptr<Engine> run;
};
