#include "PlayerRig.h"

#include "timeline/LoopWithoutTime.h"

namespace {
constexpr std::size_t kStartCommands = 8;
constexpr std::size_t kLoggedCommands = 100000;
}  // namespace

// The recording port, but each command takes the rig's commandUs of virtual time.
class PlayerRig::TimedPort : public GeneratorPort {
  public:
    explicit TimedPort(PlayerRig& rig) : rig(rig) {}
    bool identify(GeneratorModel* model) override { return rig.port.identify(model); }
    bool send(const GeneratorCommand& command) override {
        if (rig.commandUs > 0) rig.clock.advanceUs(rig.commandUs);
        return rig.port.send(command);
    }
    void discardQueued() override {}
    bool lineAlive() override { return true; }
    void close() override {}
    std::string failureText() const override { return {}; }
    std::string portName() const override { return rig.port.portName(); }
    std::string modelName() const override { return rig.port.modelName(); }

  private:
    PlayerRig& rig;
};

PlayerRig::PlayerRig(const GeneratorModel& model) : port(model, clock), events({&display, &log}) {
    display.setTarget(&target);
    clock.setLimitUs(std::int64_t{48} * 3600 * 1000000);
}

void PlayerRig::run(const std::string& program, const Setup& setup) {
    TimedPort timed(*this);
    Engine engine(timed, program, events, clock);
    engine.setStartCheck(checkBeforeRun);
    engine.setStartPoint(start);
    if (setup) setup(engine.controls(), clock);
    port.startLog(kLoggedCommands);
    engine.run();
    port.stopLog();
}

std::string PlayerRig::letters() const {
    std::string text;
    for (const RecordedCommand& command : commands()) text += command.letter;
    return text;
}

std::vector<RecordedCommand> PlayerRig::programCommands() const {
    const std::vector<RecordedCommand>& all = commands();
    if (all.size() <= kStartCommands) return {};
    return std::vector<RecordedCommand>(all.begin() + kStartCommands, all.end());
}
