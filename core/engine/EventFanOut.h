/*
 * Turns one event source into many by passing each call on, with the same arguments, to a list of
 * listeners. The overrides hold no logic of their own: they name the matching RunEvents method,
 * and one template loops over the list and calls it. Calls run one after another on the thread
 * that raised the event, so a slow listener delays both the later ones and the source. An event
 * added to RunEvents needs its own forwarding line here, or the listeners behind this class do not
 * hear it.
 */
#pragma once
#include <vector>

#include "engine/RunEvents.h"

// Hands every event to each of its subscribers, in the order they were added. Set up before
// the run; the subscribers outlive it.
class EventFanOut : public RunEvents {
  public:
    // With the default empty list the events go nowhere, which is a valid state.
    explicit EventFanOut(std::vector<RunEvents*> subscribers = {})
        : subscribers(std::move(subscribers)) {}
    // The pointer must not be null, since the loop calls through it unchecked. A subscriber added
    // twice hears each event twice.
    void add(RunEvents* subscriber) { subscribers.push_back(subscriber); }
    // From now on the events go to these instead.
    void setSubscribers(std::vector<RunEvents*> list) { subscribers = std::move(list); }

    void runStarted(const RunStart& e) override { each(&RunEvents::runStarted, e); }
    void passBegins(const Program& e) override { each(&RunEvents::passBegins, e); }
    void stepCommandsBegin(std::int64_t e) override { each(&RunEvents::stepCommandsBegin, e); }
    void stepBegan(const StepBegan& e) override { each(&RunEvents::stepBegan, e); }
    void stepPassedOver(const StepPassedOver& e) override { each(&RunEvents::stepPassedOver, e); }
    void pauseBegan(const PauseBegan& e) override { each(&RunEvents::pauseBegan, e); }
    void pauseEnded() override { each(&RunEvents::pauseEnded); }
    void paused(std::int64_t ms) override { each(&RunEvents::paused, ms); }
    void resumed(std::int64_t ms) override { each(&RunEvents::resumed, ms); }
    void held(std::int64_t ms) override { each(&RunEvents::held, ms); }
    void released(std::int64_t ms) override { each(&RunEvents::released, ms); }
    void skipped(std::int64_t ms) override { each(&RunEvents::skipped, ms); }
    void jumped(const JumpState& e) override { each(&RunEvents::jumped, e); }
    void fault(const RunFault& e) override { each(&RunEvents::fault, e); }
    void passEnds(std::int64_t e) override { each(&RunEvents::passEnds, e); }
    void ended(const RunEnd& e) override { each(&RunEvents::ended, e); }
    void displayCleared() override { each(&RunEvents::displayCleared); }
    void generatorStarted() override { each(&RunEvents::generatorStarted); }
    void generatorAtRest() override { each(&RunEvents::generatorAtRest); }
    void printed(const std::string& text, std::uint32_t line) override {
        each(&RunEvents::printed, text, line);
    }
    void generatorFault(bool lost) override { each(&RunEvents::generatorFault, lost); }
    void channelBlanked(int channel) override { each(&RunEvents::channelBlanked, channel); }
    void walkEnded(int channel) override { each(&RunEvents::walkEnded, channel); }
    void frequencySet(int channel, double hz) override {
        each(&RunEvents::frequencySet, channel, hz);
    }
    void dutyShown(int channel, std::optional<double> percent) override {
        each(&RunEvents::dutyShown, channel, percent);
    }
    void channelHeld(int channel) override { each(&RunEvents::channelHeld, channel); }
    void waveShown(int wave) override { each(&RunEvents::waveShown, wave); }
    void offsetSent(std::uint8_t byte, std::optional<double> percent) override {
        each(&RunEvents::offsetSent, byte, percent);
    }
    void frequencyTold(const FrequencyTold& e) override { each(&RunEvents::frequencyTold, e); }
    void dutyTold(const DutyTold& e) override { each(&RunEvents::dutyTold, e); }
    void waveTold(const WaveTold& e) override { each(&RunEvents::waveTold, e); }
    void offsetTold(const OffsetTold& e) override { each(&RunEvents::offsetTold, e); }
    void levelTold(const LevelTold& e) override { each(&RunEvents::levelTold, e); }

  private:
    // Two packs, because the event's parameter types and the types of the arguments handed in are
    // deduced separately and may differ: a parameter `const StepBegan&` is met by an argument
    // deduced as `const StepBegan&`, a plain `bool` by a `bool&`.
    template <typename... Params, typename... Args>
    void each(void (RunEvents::*event)(Params...), Args&&... args) {
        // The arguments go on as they are, without std::forward: a forwarded temporary could be
        // moved from by the first subscriber and reach the second one empty. The call through the
        // member pointer is still virtual, so it lands in the subscriber's own override.
        for (RunEvents* subscriber : subscribers) (subscriber->*event)(args...);
    }

    // Not owned, and walked in place without a lock: changing the list from inside an event would
    // invalidate the loop that is delivering it.
    std::vector<RunEvents*> subscribers;
};
