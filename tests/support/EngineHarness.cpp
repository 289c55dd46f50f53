#include "EngineHarness.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "BoundedWait.h"
#include "LinkOnVirtualTime.h"
#include "ToolkitInit.h"

namespace {

// Bytes no command begins with: written after a run, they mark the end of its stream.
const sim::Bytes kSentinel = {0xA5, 0x5A, 0xA5, 0x5A, 0xE1, 0x1E, 0xE1, 0x1E};
constexpr int kDrainTimeoutMs = 5000;

bool endsWith(const sim::Bytes& bytes, const sim::Bytes& tail) {
    return bytes.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(), bytes.end() - tail.size());
}

}  // namespace

EngineHarness::EngineHarness(sim::Model model, bool silent)
    : fakeClock(std::make_unique<FakeClock>()) {
    ensureToolkit();
    sim::Options options;
    options.model = model;
    options.silent = silent;
    simulator = std::make_unique<sim::Generator>(options);
    startedOk = simulator->start();
    devio.setTraceStream(nullptr);
    if (startedOk) devio.setPort(simulator->path().c_str());
    display.setTarget(&recorder);
}

EngineHarness::~EngineHarness() {
    devio.close();
    simulator->stop();
}

std::string EngineHarness::startError() const {
    return simulator->error();
}

RunResult EngineHarness::run(const std::string& program, const Setup& setup) {
    fakeClock = std::make_unique<FakeClock>();
    FakeClock& runClock = *fakeClock;
    return runEngine(program, runClock, [&](PlayControls& controls) {
        if (setup) setup(controls, runClock);
    });
}

RunResult EngineHarness::runWithSystemClock(const std::string& program,
                                            const std::function<void(PlayControls&)>& setup) {
    return runEngine(program, SystemClock::instance(), setup);
}

RunResult EngineHarness::runEngine(const std::string& program, Clock& engineClock,
                                   const std::function<void(PlayControls&)>& setup) {
    clearReceived();
    recorder.clear();
    flag.running = true;
    const bool realTime = &engineClock == &SystemClock::instance();
    std::unique_ptr<LinkPort> port =
        realTime ? std::make_unique<LinkPort>(devio) : std::make_unique<LinkOnVirtualTime>(devio);
    EventLog log;
    EventFanOut events({&display, &log});
    if (extraEvents != nullptr) events.add(extraEvents);
    auto engine = std::make_unique<Engine>(*port, program, events, engineClock);
    engine->setStartCheck(checkBeforeRun);
    engine->setRunning(&flag);
    if (setup) setup(engine->controls());
    engine->run();
    engine.reset();

    RunResult result;
    result.received = drain();
    result.sent = sim::afterLastIdentification(result.received);
    result.display = recorder.calls();
    result.errorText = recorder.lastLabel(DisplayTarget::Label::errorText);
    result.runningAfter = flag.running;
    result.events = log.lines();
    result.virtualMs = fakeClock->nowMs();
    return result;
}

void EngineHarness::clearReceived() {
    drain();
    simulator->clearReceived();
}

sim::Bytes EngineHarness::drain() {
    if (!startedOk) return {};
    // Bytes reach the generator's thread some time after the write returns; a marker written
    // behind them tells when they all have.
    const bool wasOpen = devio.isOpen();
    if (!wasOpen) devio.openPort();
    if (!devio.isOpen()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return simulator->received();
    }
    sim::Bytes marker = kSentinel;
    devio.writeDevice(marker.data(), static_cast<int>(marker.size()));
    if (!wasOpen) devio.close();

    sim::Bytes bytes = simulator->received();
    waitUntil([&] { return endsWith(bytes, kSentinel); },
              std::chrono::milliseconds(kDrainTimeoutMs),
              [&] {
                  simulator->waitForBytes(bytes.size() + 1, 50);
                  bytes = simulator->received();
              });
    if (endsWith(bytes, kSentinel)) bytes.resize(bytes.size() - kSentinel.size());
    // Strip earlier markers too, so repeated drains leave only the engine's bytes.
    for (auto at = std::search(bytes.begin(), bytes.end(), kSentinel.begin(), kSentinel.end());
         at != bytes.end();
         at = std::search(bytes.begin(), bytes.end(), kSentinel.begin(), kSentinel.end())) {
        bytes.erase(at, at + static_cast<long>(kSentinel.size()));
    }
    return bytes;
}
