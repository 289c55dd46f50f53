#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DevIO.h"
#include "FGen.h"
#include "FakeClock.h"
#include "RecordingTarget.h"
#include "RunFlag.h"
#include "SimGenerator.h"
#include "UI.h"

// What one run left behind.
struct RunResult {
    sim::Bytes sent;      // bytes after the run's last identification exchange
    sim::Bytes received;  // every byte of the run, identifications included
    std::vector<RecordingTarget::Call> display;
    std::string errorText;  // the last text of the error label, "" when it was never set
    bool runningAfter = true;
    std::int64_t virtualMs = 0;  // fake clock time at the end of the run
};

// An in-process simulated generator, a link to it, a display adapter that records, and
// engines run synchronously on the calling thread.
class EngineHarness {
  public:
    explicit EngineHarness(sim::Model model = sim::Model{}, bool silent = false);
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    bool started() const { return startedOk; }
    std::string startError() const;

    // Called after construction and before myRun, e.g. to schedule flag changes on the clock.
    using Setup = std::function<void(FGen&, FakeClock&)>;
    // Constructs an engine for `program` on a fresh fake clock, runs it, deletes it.
    RunResult run(const std::string& program, const Setup& setup = nullptr);
    // The same on the real clock; `setup` gets the engine only.
    RunResult runWithSystemClock(const std::string& program,
                                 const std::function<void(FGen&)>& setup = nullptr);

    // An identified engine for direct calls through FGenTestPeer; never run. Uses the
    // harness's fake clock unless another clock is given.
    std::unique_ptr<FGen> makeEngine(const std::string& program = "", Clock* clock = nullptr);

    // Everything the generator received since the last clearReceived, once all that was
    // written has arrived.
    sim::Bytes drain();
    void clearReceived();

    FakeClock& clock() { return *fakeClock; }
    RecordingTarget& target() { return recorder; }
    UI& ui() { return display; }
    DevIO& link() { return devio; }
    sim::Generator& generator() { return *simulator; }
    RunFlag& runFlag() { return flag; }

  private:
    RunResult runEngine(const std::string& program, Clock& engineClock,
                        const std::function<void(FGen&)>& setup);

    std::unique_ptr<sim::Generator> simulator;
    bool startedOk = false;
    DevIO devio;
    RecordingTarget recorder;
    UI display;
    RunFlag flag;
    std::unique_ptr<FakeClock> fakeClock;
};

// The engine's private operations and fields, for tests.
struct FGenTestPeer {
    // Program text and interpreter.
    static void prepareText(FGen& g) { g.prepareText(); }
    static char* toLowerCase(FGen& g, char* str) { return g.toLowerCase(str); }
    static bool parseProg(FGen& g, bool testMode) { return g.parseProg(testMode); }
    static void syntaxError(FGen& g, const char* text) { g.syntaxError(text); }
    static std::vector<std::string> lines(const FGen& g) {
        std::vector<std::string> result;
        for (std::uint32_t i = 0; i < g.lines; ++i) result.emplace_back(g.progToken[i]);
        return result;
    }
    static bool tooManyLines(const FGen& g) { return g.tooManyLines; }
    static bool setXtal(FGen& g) { return g.setXtal(); }

    // Generator operations.
    static bool constFreq(FGen& g, int channel, double freq, double duty) {
        return g.constFreq(channel, freq, duty);
    }
    static bool runSingle(FGen& g, double freq, int dwell) { return g.runSingle(freq, dwell); }
    static bool setDuty(FGen& g, int channel, double duty, bool convert) {
        return g.setDuty(channel, duty, convert);
    }
    static bool setWave(FGen& g, int wave, bool show) { return g.setWave(wave, show); }
    static bool setOffset(FGen& g, double value, bool adjust) { return g.setOffset(value, adjust); }
    static bool chanLow(FGen& g, int chan) { return g.chanLow(chan); }
    static bool chanHigh(FGen& g, int chan) { return g.chanHigh(chan); }
    static void msleep(FGen& g, int millis) { g.msleep(millis); }
    static std::string millis2HourStr(FGen& g, int seconds) {
        char text[40];
        g.millis2HourStr(seconds, text);
        return text;
    }

    // Fields.
    static int& progChan(FGen& g) { return g.progChan; }
    static int& dwell(FGen& g) { return g.dwell; }
    static int& totalTime(FGen& g) { return g.totalTime; }
    static int& elapsedTime(FGen& g) { return g.elapsedTime; }
    static int& nextTime(FGen& g) { return g.nextTime; }
    static bool& estimateTime(FGen& g) { return g.estimateTime; }
    static bool& paused(FGen& g) { return g.paused; }
    static int& wave(FGen& g) { return g.wave; }
    static int& device(FGen& g) { return g.device; }
    static double& offset(FGen& g) { return g.offset; }
    static double& fuzz(FGen& g) { return g.fuzz; }
    static double& fuzzStep(FGen& g) { return g.fuzzStep; }
    static double& converge(FGen& g) { return g.converge; }
    static double& convergeStep(FGen& g) { return g.convergeStep; }
    static double& vDutyM(FGen& g) { return g.vDutyM; }
    static double& vDutyB(FGen& g) { return g.vDutyB; }
    static double& vGateM(FGen& g) { return g.vGateM; }
    static double& vGateB(FGen& g) { return g.vGateB; }
    static double& vGateDuty(FGen& g) { return g.vGateDuty; }
    static double& bFreq(FGen& g) { return g.bFreq; }
    static double& bDuty(FGen& g) { return g.bDuty; }
    static std::uint32_t& N(FGen& g) { return g.N; }
    static std::uint32_t& lc(FGen& g) { return g.lc; }
    static std::uint32_t lineCount(const FGen& g) { return g.lines; }
    static int& repeatStkPtr(FGen& g) { return g.repeatStkPtr; }
    static double maxFreq(const FGen& g, int channel) { return g.maxFreq[channel]; }
    static double xtal(const FGen& g) { return g.xtal; }
    static double pXtal(const FGen& g) { return g.pXtal; }
    static double Nw(const FGen& g) { return g.Nw; }
    static double Nwx(const FGen& g) { return g.Nwx; }
    static double nwx(const FGen& g) { return g.nwx; }
    static double sinTable(const FGen& g, int i) { return g.sinTable[i]; }
    static HashTable*& labels(FGen& g) { return g.labels; }
};
