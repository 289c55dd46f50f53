#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "OutputPump.h"
#include "engine/RunEvents.h"

// zelt-run --log: one readable line per event, each after the time of day it happened:
//   14:03:07.250  started on /dev/ttyUSB0 (R2-A)
//   14:03:07.262  line 4: 2000 Hz on A for 0.3 s
//   14:03:07.562  line 5: pause for 0.2 s
//   14:03:07.762  line 6: print: sweeping down
//   14:03:09.001  paused
//   14:04:09.280  finished after 1m2s
// Lines go out through a pump, so the engine never waits on the reader.
class RunLog : public RunEvents {
  public:
    // The time of day as the line shows it; a test gives its own.
    using TimeOfDay = std::string (*)();
    explicit RunLog(OutputPump& out, TimeOfDay now = timeOfDay);

    // The signal that stopped the run, told before the run's end arrives.
    void stoppedBySignal(int signal) { signalNumber = signal; }

    void runStarted(const RunStart& start) override;
    void passBegins(const Program&) override { inPass = true; }
    void stepBegan(const StepBegan& step) override;
    void stepPassedOver(const StepPassedOver& step) override;
    void pauseBegan(const PauseBegan& pause) override;
    void printed(const std::string& text, std::uint32_t line) override;
    void paused(std::int64_t) override { write("paused"); }
    void resumed(std::int64_t) override { write("resumed"); }
    void held(std::int64_t) override { write("held"); }
    void released(std::int64_t) override { write("released"); }
    void skipped(std::int64_t) override { write("skipped"); }
    void fault(const RunFault& fault) override;
    void ended(const RunEnd& end) override;

    // "14:03:07.250", local time.
    static std::string timeOfDay();

  private:
    void write(const std::string& what);

    OutputPump& out;
    TimeOfDay now;
    std::atomic<int> signalNumber{0};
    // The events come from the engine's thread only; the fault is kept for the end's words.
    bool inPass = false;
    std::optional<RunFault> lastFault;
};

// "2000", "1000.5", "7.83": a frequency without trailing zeros (up to three decimals).
std::string logHz(double hz);
