#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "clock/Clock.h"
#include "engine/RunEvents.h"
#include "generator/GeneratorPort.h"

// What the player talks to, turned elsewhere for a while: while a run seeks its start, to a
// generator that only records, a clock whose waits pass at once and a memory of the labels.

// Sends to the port it is turned to.
class RedirectPort : public GeneratorPort {
  public:
    explicit RedirectPort(GeneratorPort& to) : to(&to) {}
    void turnTo(GeneratorPort& port) { to = &port; }
    bool identify(GeneratorModel* model) override { return to->identify(model); }
    bool send(const GeneratorCommand& command) override { return to->send(command); }
    std::int64_t queuesAheadNs() const override { return to->queuesAheadNs(); }
    std::optional<std::int64_t> lineBusyForNs() const override { return to->lineBusyForNs(); }
    void discardQueued() override { to->discardQueued(); }
    bool lineAlive() override { return to->lineAlive(); }
    void close() override { to->close(); }
    std::string failureText() const override { return to->failureText(); }
    std::string portName() const override { return to->portName(); }
    std::string modelName() const override { return to->modelName(); }

  private:
    GeneratorPort* to;
};

// Keeps the time of the clock it is turned to.
class RedirectClock : public Clock {
  public:
    explicit RedirectClock(Clock& to) : to(&to) {}
    void turnTo(Clock& clock) { to = &clock; }
    std::int64_t nowUs() override { return to->nowUs(); }
    void sleepUs(std::int64_t us) override { to->sleepUs(us); }
    void waitUs(std::int64_t us, Wakeup& wake) override { to->waitUs(us, wake); }
    bool passesInstantly() const override { return to->passesInstantly(); }

  private:
    Clock* to;
};

// The last of what the generator's labels show, for each label, told again in one go.
class LabelMemory : public RunEvents {
  public:
    void dutyShown(int channel, std::optional<double> percent) override { duty[channel] = percent; }
    void waveShown(int shown) override { wave = shown; }
    void frequencySet(int channel, double hz) override {
        frequency[channel] = hz;
        blanked.erase(channel);
        held.erase(channel);
    }
    void channelBlanked(int channel) override {
        blanked[channel] = true;
        frequency.erase(channel);
        held.erase(channel);
    }
    // A channel held high keeps the frequency its label last showed.
    void channelHeld(int channel) override { held.insert(channel); }
    void offsetSent(std::uint8_t byte, std::optional<double> percent) override {
        offset = {byte, percent};
    }
    void tellTo(RunEvents& events) const {
        for (const auto& [channel, percent] : duty) events.dutyShown(channel, percent);
        if (wave) events.waveShown(*wave);
        for (const auto& [channel, hz] : frequency) events.frequencySet(channel, hz);
        for (const auto& entry : blanked) events.channelBlanked(entry.first);
        for (int channel : held) events.channelHeld(channel);
        if (offset) events.offsetSent(offset->first, offset->second);
    }

  private:
    std::map<int, std::optional<double>> duty;
    std::optional<int> wave;
    std::map<int, double> frequency;
    std::map<int, bool> blanked;
    std::set<int> held;
    std::optional<std::pair<std::uint8_t, std::optional<double>>> offset;
};
