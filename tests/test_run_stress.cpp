// Random Run, Stop, Pause, Hold and Skip against fast-stepping programs, from a thread of their
// own as the window's would be: every run must end, and end with the resting sequence on the wire.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "BoundedWait.h"
#include "SimGenerator.h"
#include "StatementTestKit.h"
#include "ToolkitInit.h"
#include "display/LabelDisplay.h"
#include "engine/RunControls.h"
#include "serial/DevIO.h"

namespace {

// Plays hundreds of short programs one after another through one RunControls, one DevIO link and
// one simulated generator, while the test thread makes randomly drawn control calls on the engine.
// A round clears the received bytes, launches a program, acts on it, stops it, waits for its end
// and then looks at the tail of what the generator received. The wait has to come before that look
// and before the next launch, since all rounds share the same controls and link.
constexpr int generousMs = 20000;

// The goto program loops back to its label without end, so it finishes only through stop().
const char* const fastPrograms[] = {
    "dwell 0.001\nsweep 1000 61000 1\n",
    "dwell 0.002\nrepeat 1000\n1000\n2000\nbackfreq b 300 25\nend repeat\n",
    "dwell 0.001\nfuzz 10 1\nrepeat 200\n5000\n6000\npulse 7 30\nend repeat\n",
    "label top\ndwell 0.001\n1000\ngoto top\n",
    "cdwell 3\nconverge 5 1\n200\n400\nduty 20\noffset 30\n",
};

// Takes the display calls and forgets them: the stress is on the controls, not the display.
class CountingTarget : public DisplayTarget {
  public:
    void setLabel(Label, const std::string&) override { ++calls; }
    void selectPage(int) override { ++calls; }
    void setSelection(long, long) override { ++calls; }
    void setEditable(bool) override { ++calls; }
    // Atomic, so display calls may come from another thread than the one that prints the total.
    std::atomic<long> calls{0};
};

int runsWanted() {
    const char* fromEnvironment = std::getenv("ZELT_STRESS_RUNS");
    // atoi gives 0 for text without a leading number, so an unset variable, "abc", "0" and "-5"
    // all fall back to 400, while "25" gives 25 runs.
    const int runs = fromEnvironment != nullptr ? std::atoi(fromEnvironment) : 0;
    return runs > 0 ? runs : 400;
}

TEST(RunControlsStress, RandomControlsAlwaysEndWithTheRestingSequence) {
    ensureToolkit();
    sim::Generator generator{sim::Options{}};
    ASSERT_TRUE(generator.start()) << generator.error();
    DevIO link;
    link.setTraceStream(nullptr);
    link.setPort(generator.path().c_str());
    // Declared before the display and the controls, so it is destroyed after them and the
    // display's pointer stays valid while they exist.
    CountingTarget target;
    LabelDisplay ui;
    ui.setTarget(&target);
    RunControls controls;

    // The seed is fixed, but timing still decides how many draws a round uses up, so two
    // executions can differ.
    std::mt19937 random(20261215);
    long actions = 0;
    const int runs = runsWanted();
    for (int run = 0; run < runs; ++run) {
        // Without this, the resting sequence of the round before could satisfy this round's check.
        generator.clearReceived();
        const char* program = fastPrograms[run % std::size(fastPrograms)];
        ASSERT_TRUE(launchOn(controls, link, program, ui)) << "run " << run;

        const int count = std::uniform_int_distribution<int>(5, 40)(random);
        for (int i = 0; i < count && controls.isRunning(); ++i, ++actions) {
            switch (std::uniform_int_distribution<int>(0, 5)(random)) {
                case 0:
                    controls.togglePause();
                    break;
                case 1:
                    controls.toggleHold();
                    break;
                case 2:
                    controls.skip();
                    break;
                case 3:
                    // Run during a run resumes.
                    controls.resume();
                    break;
                case 4:
                    // A stop in mid-round is rare, 1/6 times 1/10 or one draw in sixty, so that
                    // rounds mostly get to mix the other controls.
                    if (std::uniform_int_distribution<int>(0, 9)(random) == 0) controls.stop();
                    break;
                default:
                    break;
            }
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        }
        // Called even when the run has already ended, by itself or by a drawn stop.
        controls.stop();
        ++actions;
        ASSERT_TRUE(controls.waitForEnd(generousMs)) << "run " << run << " did not end";
        EXPECT_FALSE(controls.isRunning());

        // The last bytes may still be on their way to the generator's thread.
        waitUntil([&] { return kit::endsWithRestingSequence(generator.received()); },
                  std::chrono::milliseconds(generousMs),
                  [&] { generator.waitForBytes(generator.received().size() + 1, 50); });
        // The wait's own result is ignored; this copy decides, and it also supplies the message's
        // tail of at most 60 bytes, fewer when less arrived.
        const sim::Bytes received = generator.received();
        ASSERT_TRUE(kit::endsWithRestingSequence(received))
            << "run " << run << " (" << program << ") ended without the resting sequence: ..."
            << sim::hex(sim::Bytes(received.end() - std::min<long>(60, received.size()),
                                   received.end()));
    }
    RecordProperty("runs", runs);
    RecordProperty("actions", static_cast<int>(actions));
    std::printf("stress: %d runs, %ld control actions, %ld display calls\n", runs, actions,
                target.calls.load());
}

}  // namespace
