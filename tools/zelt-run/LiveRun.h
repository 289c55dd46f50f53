#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "engine/RunEvents.h"

// What the live display learns from the run's events besides the labels: whether the run is
// starting, running, paused or held, the program's last `print` text, the offset the generator
// received, which channels are held at a steady level, and the fault and the reason it ended.
// Events arrive on the engine's thread; the display reads a copy on its own.
class LiveRun : public RunEvents {
  public:
    enum class Phase { starting, running, paused, held, ended };
    struct Seen {
        Phase phase = Phase::starting;
        std::string printed;  // the program's last `print` text
        // Held high at 0 Hz, whatever its frequency label still shows.
        std::array<bool, 2> heldHigh{};
        std::optional<RunFault> fault;
        std::optional<EndReason> endReason;
        std::string offset;  // as the generator received it: "50% (byte 128)", "byte 3"
    };

    void generatorStarted() override {
        set([](Seen& s) { s.phase = Phase::running; });
    }
    void stepBegan(const StepBegan& step) override { playing(step.channel); }
    void frequencySet(int channel, double) override { playing(channel); }
    void channelBlanked(int channel) override { playing(channel); }
    void walkEnded(int channel) override { playing(channel); }
    void channelHeld(int channel) override;
    void displayCleared() override;
    void printed(const std::string& text, std::uint32_t line) override;
    void paused(std::int64_t) override {
        set([](Seen& s) { s.phase = Phase::paused; });
    }
    void resumed(std::int64_t) override {
        set([](Seen& s) { s.phase = Phase::running; });
    }
    void held(std::int64_t) override {
        set([](Seen& s) { s.phase = Phase::held; });
    }
    void released(std::int64_t) override {
        set([](Seen& s) { s.phase = Phase::running; });
    }
    void offsetSent(std::uint8_t byte, std::optional<double> percent) override;
    void fault(const RunFault& fault) override;
    void ended(const RunEnd& end) override;

    Seen seen() const;

  private:
    void playing(int channel);  // its frequency label tells the truth again

    template <typename Change>
    void set(Change change) {
        std::lock_guard<std::mutex> guard(lock);
        change(now);
    }

    mutable std::mutex lock;
    Seen now;
};
