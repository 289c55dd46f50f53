#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "display/DisplayTarget.h"
#include "engine/RunEvents.h"

// The run's events that the window tells beyond the generator's labels: the offset the
// generator received (on the Offset label, through the display target) and how the run ended.
// Events arrive on the player's thread; the window asks on its own.
class RunReport : public RunEvents {
  public:
    explicit RunReport(DisplayTarget& target) : target(target) {}

    void runStarted(const RunStart& start) override;
    void fault(const RunFault& fault) override;
    void ended(const RunEnd& end) override;
    void offsetSent(std::uint8_t byte, std::optional<double> percent) override;

    // How the last run ended ("finished", "fault in line 3", ...); none before its end.
    std::optional<std::string> endText() const;
    // A new program: the last run's ending no longer stands.
    void forget();
    // The last run ended because the generator went away.
    bool lostGenerator() const;

  private:
    DisplayTarget& target;
    mutable std::mutex lock;
    std::uint32_t faultLine = 0;
    std::optional<std::string> ending;
    bool generatorLost = false;
};
