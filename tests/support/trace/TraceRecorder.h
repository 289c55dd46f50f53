#pragma once
// What a run shows the outside, recorded on a virtual clock: every write to the link with its
// bytes, every call of the display adapter's target, and where the run was cut. A trace
// producer (see TraceProducer.h) hands the recorder's link, clock and target to its engine and
// stops the engine when the recorder asks.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "clock/Clock.h"
#include "display/DisplayTarget.h"
#include "generator/GeneratorModel.h"
#include "serial/DevIO.h"

namespace golden {

// Bounds of one recorded run.
struct TraceLimits {
    // Program time after which the run is stopped, as Stop would during a wait; what the
    // engine does then is recorded.
    std::int64_t programMs = 2 * 3600 * 1000;
    // Entries after which the trace ends: nothing later is kept.
    std::size_t entries = 2000;
    // Rests of a loop without waits, with no time passing, after which the trace ends.
    long restsWithoutTime = 50;
    // The check's dry run: steps and idle jumps before it is cut (zelt-run's own limits are
    // larger; the trace names these).
    std::uint64_t checkRows = 200000;
    std::uint64_t checkIdleJumps = 200000;
};

class TraceRecorder;

// Virtual time: a wait moves time on by its length, a rest of a loop without waits does not.
class TraceClock : public Clock {
  public:
    explicit TraceClock(TraceRecorder& recorder) : recorder(recorder) {}
    std::int64_t nowUs() override { return now; }
    void sleepUs(std::int64_t us) override;
    void waitUs(std::int64_t us, Wakeup& wake) override;
    bool passesInstantly() const override { return true; }

  private:
    friend class TraceRecorder;
    TraceRecorder& recorder;
    std::int64_t now = 0;
    long restsWithoutTime = 0;
};

// A generator that answers the identification as the given model and records every write.
class TraceLink : public DevIO {
  public:
    TraceLink(TraceRecorder& recorder, const GeneratorModel& model);
    ~TraceLink() override;
    void openPort() override;
    void close() override;
    int writeDevice(u8* buf, int bufLen) override;
    int readDevice(u8* rsp, int len, unsigned delay) override;
    bool lineAlive() override { return true; }

  private:
    TraceRecorder& recorder;
    std::string identification;
    std::string pendingReply;
};

// Records every call of the display adapter's target.
class TraceTarget : public DisplayTarget {
  public:
    explicit TraceTarget(TraceRecorder& recorder) : recorder(recorder) {}
    void setLabel(Label which, const std::string& text) override;
    void selectPage(int page) override;
    void setSelection(long from, long to) override;
    void setEditable(bool editable) override;

  private:
    TraceRecorder& recorder;
};

class TraceRecorder {
  public:
    TraceRecorder(const GeneratorModel& model, const TraceLimits& limits);

    TraceClock& clock() { return virtualClock; }
    TraceLink& link() { return traceLink; }
    TraceTarget& target() { return traceTarget; }
    // How the recorder stops the engine (e.g. sets its stop flag); called on the engine's thread.
    void onStop(std::function<void()> stop) { stopEngine = std::move(stop); }

    // The recorded entries, one line each, and the closing line.
    std::vector<std::string> lines() const;

    // For the link, clock and target. Entries that do not count leave the entries limit alone.
    void add(const std::string& what, bool counts = true);
    bool cut() const { return ended; }
    void timeLimitReached();
    void restLimitReached();

    const TraceLimits limits;
    const GeneratorModel model;  // the generator the link answers as

  private:
    void endTrace(const std::string& why);
    void requestStop();

    TraceClock virtualClock;
    TraceLink traceLink;
    TraceTarget traceTarget;
    std::function<void()> stopEngine;
    std::vector<std::string> entries;
    std::size_t counted = 0;  // entries that count toward limits.entries
    bool ended = false;
    bool stopRequested = false;
};

// Bytes and texts as a trace shows them: printable ASCII as it is, everything else (and the
// backslash, the double quote) escaped, so every trace is plain, line-oriented text.
std::string escaped(const std::string& text, bool quoted);
std::string unescaped(const std::string& text);
std::string hexBytes(const std::uint8_t* bytes, std::size_t count);

}  // namespace golden
