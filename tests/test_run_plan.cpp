#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BoundedWait.h"
#include "ChildProcess.h"
#include "EventLog.h"
#include "ModelOf.h"
#include "RunMode.h"
#include "ScopedEnv.h"
#include "SimGenerator.h"
#include "ToolkitInit.h"
#include "generator/GeneratorModel.h"
#include "language/Parse.h"
#include "timeline/DryRun.h"
#include "timeline/LoopWithoutTime.h"
#include "timeline/RunPlan.h"
#include "timeline/StartReach.h"

namespace {

// Jumps once, so that the check before the run has a loop to look for, and ends by itself.
const char* const jumpingProgram = "dwell 0.02\n1000\ngoto b\n1500\nlabel b\n2000\n";

const GeneratorModel narrowA = modelOf(1, 1, 0);  // channel A up to 1562500 Hz
const GeneratorModel wide = GeneratorModel::widest();

GeneratorModel simModel() {
    const sim::Model sim = sim::Options().model;
    return modelOf(sim.model, sim.crystal, sim.clock);
}

std::string readExample(const std::string& name) {
    std::ifstream file(std::string(ZELT_SOURCE_DIR) + "/examples/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A terminal for the live display, read on a thread of its own so that its frames never fill
// the pseudo-terminal and hold the run up.
class Terminal {
  public:
    Terminal() {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
        out = fdopen(dup(slave), "w");
        reader = std::thread([this] { drain(); });
    }
    ~Terminal() {
        if (out != nullptr) std::fclose(out);
        if (slave >= 0) close(slave);
        done = true;
        if (reader.joinable()) reader.join();
        if (master >= 0) close(master);
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    std::FILE* stream() const { return out; }
    // Whether the terminal has shown `text`, waiting a while for it.
    bool shows(const std::string& text) {
        return waitUntil(
            [&] {
                std::lock_guard<std::mutex> guard(lock);
                return screen.find(text) != std::string::npos;
            },
            std::chrono::milliseconds(10000));
    }

  private:
    void drain() {
        char buffer[4096];
        while (!done) {
            pollfd fd = {master, POLLIN, 0};
            if (poll(&fd, 1, 20) <= 0) continue;
            const ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) return;
            std::lock_guard<std::mutex> guard(lock);
            screen.append(buffer, static_cast<std::size_t>(got));
        }
    }

    int master = -1;
    int slave = -1;
    std::FILE* out = nullptr;
    std::atomic<bool> done{false};
    std::mutex lock;
    std::string screen;
    std::thread reader;
};

// zelt-run's run on the simulated generator, in this process so that its dry runs are counted.
class RunDryRuns : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureToolkit();
        ASSERT_TRUE(generator.start()) << generator.error();
        request.port = generator.path();
        request.resumeHint = false;
    }
    void TearDown() override { generator.stop(); }

    // The exit status; the dry runs it made in `*made`.
    int run(std::FILE* out, std::uint64_t* made) {
        std::FILE* err = std::tmpfile();
        const std::uint64_t before = dryRunsMade();
        const int status = runOnGenerator(jumpingProgram, request, out, err);
        *made = dryRunsMade() - before;
        std::rewind(err);
        char line[512];
        while (std::fgets(line, sizeof line, err) != nullptr) errors += line;
        std::fclose(err);
        return status;
    }

    sim::Generator generator{sim::Options{}};
    TempDir dir;
    ScopedEnv term{"TERM", std::string("xterm")};
    RunRequest request;
    std::string errors;
};

TEST_F(RunDryRuns, OneRunMakesOneDryRunForAllItsViews) {
    const std::int64_t totalMs = dryRun(jumpingProgram, simModel()).totalMs;
    const struct {
        const char* name;
        RunRequest::Display display;
        bool events;
        StartPoint start;
    } cases[] = {
        {"plain", RunRequest::Display::log, false, StartPoint()},
        {"events", RunRequest::Display::log, true, StartPoint()},
        {"start at", RunRequest::Display::log, true, StartPoint::at(25)},
        {"from line", RunRequest::Display::labels, false, StartPoint::fromLine(6)},
        {"live display", RunRequest::Display::live, false, StartPoint()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        request.display = c.display;
        request.start = c.start;
        request.eventsFile = c.events ? dir.file(std::string(c.name) + ".jsonl") : "";
        const bool live = c.display == RunRequest::Display::live;
        const std::unique_ptr<Terminal> terminal = live ? std::make_unique<Terminal>() : nullptr;
        std::FILE* out = live ? terminal->stream() : std::tmpfile();
        ASSERT_NE(out, nullptr);
        std::uint64_t made = 0;
        EXPECT_EQ(run(out, &made), 0) << errors;
        if (live) {
            // Redrawn in place, measured against the plan's total.
            EXPECT_TRUE(terminal->shows("channel A  "));
            EXPECT_TRUE(terminal->shows(" left of 0h0m0s"));
        } else {
            std::fclose(out);
        }
        EXPECT_EQ(made, 1u);
        if (c.events) {
            const std::string events = readText(request.eventsFile);
            EXPECT_NE(events.find("\"total_ms\":" + std::to_string(totalMs)), std::string::npos)
                << events;
        }
    }
}

// Only a start the run never gets to takes a second dry run, to tell why.
TEST_F(RunDryRuns, AStartNeverReachedTakesASecondToTellWhy) {
    request.start = StartPoint::fromLine(4);  // the goto passes over it
    std::uint64_t made = 0;
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(run(out, &made), 2);
    std::fclose(out);
    EXPECT_NE(errors.find("the run never plays a step of this line"), std::string::npos) << errors;
    EXPECT_EQ(made, 2u);
}

// The start points worth trying on `program`: each line, and the moments at, just before and
// just after each row's program time, the end and beyond.
std::vector<StartPoint> startsOf(const std::string& program, const GeneratorModel& model) {
    std::vector<StartPoint> starts;
    const std::uint32_t lines = parseProgram(program).lineCount();
    for (std::uint32_t line = 1; line <= lines + 1; ++line)
        starts.push_back(StartPoint::fromLine(line));
    const DryRunResult whole = dryRun(program, model);
    for (const TimelineRow& row : whole.rows)
        for (const std::int64_t ms : {row.programMs - 1, row.programMs, row.programMs + 1})
            if (ms >= 0) starts.push_back(StartPoint::at(ms));
    for (const std::int64_t ms :
         {whole.totalMs, whole.totalMs + 1, std::int64_t{3600000000}, std::int64_t{7200000000}})
        starts.push_back(StartPoint::at(ms));
    return starts;
}

// The plan tells a start reached exactly where the run's own way there (the seek, which passes
// whole rounds of a loop over) gets to it, or the program has a fault the run reports; and a
// start reached within the rows of a run that ends costs no second dry run.
TEST(RunPlan, TellsAStartReachedExactlyWhereTheRunGetsToIt) {
    ensureToolkit();
    const struct {
        const char* name;
        std::string program;
        GeneratorModel model;
    } cases[] = {
        {"a goto over lines", "dwell 1\n100\n200\nlabel never\n300\ngoto end\n400\nlabel end\n",
         wide},
        {"a pause among steps", "dwell 1\nduty 20\n100, 200, 300\npause 1\n400\n", wide},
        {"periods as dwell", "cdwell 3\n1000\ncdwell 2000\n50\n", wide},
        {"a fuzz walk", "dwell 0.01\nfuzz 5 1\n100\n", wide},
        {"a step beyond the channel's limit", "dwell 1\n100\n2000000\n200\n", narrowA},
        {"an exit", "dwell 1\n100\nexit\n200\n", wide},
        {"a repeat block", "dwell 0.5\nrepeat 3\n100\npause 0.25\nend repeat\n300\n", wide},
        {"an endless loop", "dwell 0.001\nlabel top\n1000, 2000\ngoto top\n", wide},
        {"longer than the dry run's time", "dwell 1000000\nrepeat 10\n100\nend repeat\n200\n",
         wide},
        {"a loop without time", "dwell 1\n100\nlabel a\ngoto a\n", wide},
        {"a fault while playing", "dwell 1\n100\ngoto nowhere\n200\n", wide},
        {"a fault of the check", "dwell 1\n100\nbogus\n", wide},
        {"an example", readExample("loops.frq"), wide},
    };
    for (const auto& c : cases) {
        const DryRunResult whole = dryRun(c.program, c.model);
        const bool faulty = whole.ending == DryRunResult::Ending::fault;
        for (const StartPoint& start : startsOf(c.program, c.model)) {
            const std::string where = std::string(c.name) + " from " + startPointText(start);
            const bool reached = dryRun(c.program, c.model, DryRunLimits(), start).startReached;
            const std::uint64_t before = dryRunsMade();
            const RunPlan plan = planRun(c.program, c.model, start);
            const std::uint64_t made = dryRunsMade() - before;
            EXPECT_EQ(plan.startNotReached.empty(), reached || faulty)
                << where << ": " << plan.startNotReached;
            EXPECT_LE(made, 2u) << where;
            if (reached && whole.ending == DryRunResult::Ending::finished) {
                EXPECT_EQ(made, 1u) << where;
            }
        }
    }
}

// The run pass's exact time only when it ends by itself, as the dry run gives it.
TEST(RunPlan, HasTheExactTimeOfARunThatEnds) {
    ensureToolkit();
    const std::string finite = "dwell 0.3\n1000\npause 0.2\ncdwell 3\n100\n";
    for (const StartPoint& start : {StartPoint(), StartPoint::at(400), StartPoint::fromLine(5)}) {
        const RunPlan plan = planRun(finite, narrowA, start);
        ASSERT_TRUE(plan.totalMs.has_value()) << startPointText(start);
        EXPECT_EQ(*plan.totalMs, dryRun(finite, narrowA).totalMs);
        EXPECT_EQ(plan.model, narrowA);
    }
    for (const char* program : {"dwell 1\nlabel a\n100\ngoto a\n", "label a\ngoto a\n",
                                "dwell 1\nbogus\n", "dwell 1000000\nrepeat 10\n100\nend repeat\n"})
        EXPECT_FALSE(planRun(program, wide, StartPoint()).totalMs.has_value()) << program;
}

// The engine's check with the plan gives the verdict, the report and the events of the check
// that searches for itself; on the planned model without a dry run of its own, on another
// model by its own search, whose verdict may differ (a sweep beyond one model's limit only).
TEST(RunPlan, TheEnginesCheckTakesThePlansVerdictOnlyOnItsModel) {
    ensureToolkit();
    const char* const programs[] = {
        "label a\ngoto a\n",
        "dwell 1\n1000\nrepeat 3\n2000\nend repeat\nlabel x\nprint a\ngoto x # spin\n",
        "dwell 1\nlabel a\nsweep 2000000 3000000 1000\ngoto a\n",
        "dwell 1\nlabel a\nduty 30 goto a\n",
        "dwell 1\nlabel top\n1000\ngoto top\n",
        "dwell 1\n100\ngoto end\n200\nlabel end\n",
        "label a\ngoto a\nwave b sine\n",
        "dwell 1\n100\n",
    };
    for (const char* text : programs) {
        const Program program = parseProgram(text);
        for (const GeneratorModel& planned : {narrowA, wide}) {
            const RunPlan plan = planRun(text, planned, StartPoint());
            for (const GeneratorModel& engine : {narrowA, wide}) {
                const std::string where = std::string(text) + " planned on " + planned.name() +
                                          ", checked on " + engine.name();
                EventLog searched;
                const CheckResult expected = checkBeforeRun(program, text, engine, &searched);
                EventLog told;
                const std::uint64_t before = dryRunsMade();
                const CheckResult check = plan.startCheck()(program, text, engine, &told);
                const std::uint64_t made = dryRunsMade() - before;
                EXPECT_EQ(check.passed, expected.passed) << where;
                EXPECT_EQ(check.fault.line, expected.fault.line) << where;
                EXPECT_EQ(check.fault.report, expected.fault.report) << where;
                EXPECT_EQ(check.estimateMs, expected.estimateMs) << where;
                EXPECT_EQ(told.lines(), searched.lines()) << where;
                if (engine == planned) {
                    EXPECT_EQ(made, 0u) << where;
                }
            }
        }
    }
}

}  // namespace
