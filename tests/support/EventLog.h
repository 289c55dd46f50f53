#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/RunEvents.h"

// Records the run events a test looks at, each as one short line of text, e.g.
// "step line 2 A 1000 Hz 300 ms at 0", "paused at 1200", "end finished at 5000".
class EventLog : public RunEvents {
  public:
    void runStarted(const RunStart& start) override;
    void stepBegan(const StepBegan& step) override;
    void stepPassedOver(const StepPassedOver& step) override;
    void pauseBegan(const PauseBegan& pause) override;
    void paused(std::int64_t ms) override { add("paused at " + std::to_string(ms)); }
    void resumed(std::int64_t ms) override { add("resumed at " + std::to_string(ms)); }
    void held(std::int64_t ms) override { add("held at " + std::to_string(ms)); }
    void released(std::int64_t ms) override { add("released at " + std::to_string(ms)); }
    void skipped(std::int64_t ms) override { add("skipped at " + std::to_string(ms)); }
    void fault(const RunFault& fault) override;
    void ended(const RunEnd& end) override;

    std::vector<std::string> lines() const;
    // The lines that begin with `kind` ("step", "fault", ...).
    std::vector<std::string> of(const std::string& kind) const;
    // Whether the log holds `line` exactly.
    bool has(const std::string& line) const;

  private:
    void add(const std::string& line);
    mutable std::mutex lock;
    std::vector<std::string> log;
};
