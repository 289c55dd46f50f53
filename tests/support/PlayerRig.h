#pragma once
#include <functional>
#include <string>
#include <vector>

#include "EventLog.h"
#include "FakeClock.h"
#include "RecordingTarget.h"
#include "display/LabelDisplay.h"
#include "engine/Engine.h"
#include "engine/EventFanOut.h"
#include "generator/RecordingPort.h"

// A run of a program on a generator that records typed commands, a fake clock, the display
// adapter into a recording target, and an event log: program in, commands, labels and events out.
class PlayerRig {
  public:
    explicit PlayerRig(const GeneratorModel& model = GeneratorModel());

    using Setup = std::function<void(PlayControls&, FakeClock&)>;
    void run(const std::string& program, const Setup& setup = nullptr);

    // Every command of the run, the start sequence included.
    const std::vector<RecordedCommand>& commands() const { return port.log(); }
    // The same as letters, e.g. "RwNCcOcnNRcnO".
    std::string letters() const;
    // The commands after the start sequence (reset, wave, 0 Hz, two duties, offset, B held high).
    std::vector<RecordedCommand> programCommands() const;
    std::int64_t nowMs() { return clock.nowMs(); }

    FakeClock clock;
    RecordingPort port;
    RecordingTarget target;
    LabelDisplay display;
    EventLog log;
    EventFanOut events;
    // Virtual time each command takes on its way, as on a real line.
    std::int64_t commandUs = 0;
    // Where the run begins to play (Engine::setStartPoint).
    StartPoint start;

  private:
    class TimedPort;
};
