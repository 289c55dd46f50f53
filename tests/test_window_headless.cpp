// The window's units that need no display: the signal bridge on a console event loop of the
// toolkit's base, and the recovery file. The window's own tests (tests/gui/test_window_signals)
// drive them through a real window; these reach them under the sanitizers too.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <wx/evtloop.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BoundedWait.h"
#include "ChildProcess.h"
#include "RecoveryFile.h"
#include "ToolkitInit.h"
#include "WindowSignals.h"

namespace {

constexpr std::chrono::milliseconds generous{30000};

// A console event loop made active for the test, as the window's loop is for the bridge.
class LoopFixture : public ::testing::Test {
  protected:
    void SetUp() override { ensureToolkit(); }

    // Dispatches the loop's events until `done` holds; false after a generous bound.
    bool dispatchUntil(const std::function<bool()>& done) {
        return waitUntil(done, generous, [this] { loop.DispatchTimeout(50); });
    }

    wxConsoleEventLoop loop;
    wxEventLoopActivator active{&loop};
};

using WindowSignalsBridge = LoopFixture;

// Each signal becomes one call with its number, in order, on the loop's thread, also when the
// signal arrives on another thread.
TEST_F(WindowSignalsBridge, EachSignalIsOneCallOnTheLoopsThread) {
    std::vector<int> calls;
    std::vector<std::thread::id> threads;
    WindowSignals bridge([&](int number) {
        calls.push_back(number);
        threads.push_back(std::this_thread::get_id());
    });
    ASSERT_TRUE(bridge.installed());
    raise(SIGTERM);
    raise(SIGINT);
    std::thread other([] { kill(getpid(), SIGHUP); });
    other.join();
    ASSERT_TRUE(dispatchUntil([&] { return calls.size() >= 3; }));
    EXPECT_EQ(calls, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    for (const std::thread::id& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// A hang-up ignored when the bridge was made (nohup) stays ignored; the dispositions the bridge
// found come back when it goes.
TEST_F(WindowSignalsBridge, IgnoredHangUpStaysIgnoredAndDispositionsComeBack) {
    struct sigaction ignore {
    }, hangUpBefore{}, terminateBefore{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &hangUpBefore);
    sigaction(SIGTERM, nullptr, &terminateBefore);
    {
        WindowSignals bridge([](int) {});
        ASSERT_TRUE(bridge.installed());
        struct sigaction now {};
        sigaction(SIGHUP, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_IGN);
        sigaction(SIGTERM, nullptr, &now);
        EXPECT_NE(now.sa_handler, terminateBefore.sa_handler);
    }
    struct sigaction after {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, terminateBefore.sa_handler);
    sigaction(SIGHUP, &hangUpBefore, nullptr);
}

// What a signal made the window keep comes back as it was, with the file it belongs to; a file
// that is not a recovery file is not offered.
TEST(RecoveryFileUnit, KeepsReadsAndDiscards) {
    ensureToolkit();
    TempDir dir;
    const RecoveryFile recovery(wxString::FromUTF8(dir.file("zelt.cfg")));
    RecoveryFile::Contents kept{wxString::FromUTF8("dwell 5s\n1000 # \xC3\xA4\n"),
                                wxString::FromUTF8(dir.file("morning.frq"))};
    wxString problem;
    ASSERT_TRUE(recovery.keep(kept, problem)) << problem;
    RecoveryFile::Contents read;
    ASSERT_TRUE(recovery.read(read));
    EXPECT_EQ(read.text, kept.text);
    EXPECT_EQ(read.origin, kept.origin);
    recovery.discard();
    EXPECT_FALSE(recovery.read(read));

    dir.write(std::string(recovery.path().utf8_str()).substr(dir.path.size() + 1),
              "dwell 1\n1000\n");
    EXPECT_FALSE(recovery.read(read)) << "a program without the recovery line";
}

}  // namespace
