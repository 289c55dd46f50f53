#include <gtest/gtest.h>

#include <string>

#include "LiveFrame.h"

namespace {

using Label = DisplayTarget::Label;

LiveState playing() {
    LiveState state;
    auto set = [&state](Label label, const char* value) {
        state.values[static_cast<std::size_t>(label)] = value;
    };
    set(Label::chAFreq, "1000.00 HZ");
    set(Label::chADuty, "50.0");
    set(Label::chAWave, "square");
    set(Label::chBFreq, "7.83 HZ");
    set(Label::chBDuty, "25.0");
    set(Label::offset, "0");
    set(Label::status, "running");
    set(Label::timeDisplay, "0h2m0s      remaining: 0h0m30s");
    state.line = 12;
    state.lineText = "sweep 2000 1000 250";
    return state;
}

TEST(LiveFrame, SecondsOfTheTimeDisplaysTexts) {
    const struct {
        const char* text;
        long seconds;
    } cases[] = {{"0h0m0s", 0}, {"0h2m5s", 125},         {"10h0m1s", 36001},   {"", -1},
                 {"2m5s", -1},  {"0h2m5s and more", -1}, {"fast changing", -1}};
    for (const auto& c : cases) EXPECT_EQ(secondsOf(c.text), c.seconds) << c.text;
}

TEST(LiveFrame, ShowsBothChannelsTheLineAndTheProgress) {
    const std::vector<std::string> lines = renderFrame(playing(), 79);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_NE(lines[0].find("1000.00 HZ"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("square"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("7.83 HZ"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("status running"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "line 12: sweep 2000 1000 250");
    // 90 of 120 seconds played.
    EXPECT_EQ(lines[4].rfind("[#######################-------]  75%", 0), 0u) << lines[4];
    EXPECT_NE(lines[4].find("0h0m30s left of 0h2m0s"), std::string::npos) << lines[4];
}

TEST(LiveFrame, TheExactTotalAndThePlayedTimeWinOverTheEstimate) {
    LiveState state = playing();
    state.totalMs = 60000;
    state.elapsedMs = 15000;
    const std::string progress = renderFrame(state, 79)[4];
    EXPECT_EQ(progress.rfind("[########----------------------]  25%", 0), 0u) << progress;
    EXPECT_NE(progress.find("0h0m45s left of 0h1m0s"), std::string::npos) << progress;

    // A program without an estimate still gets its bar.
    state.values[static_cast<std::size_t>(Label::timeDisplay)] = "";
    EXPECT_EQ(renderFrame(state, 79)[4], progress);
}

// examples/sweeps.frq lasts 1031.5 s: at the start the time left is the total, not a second more.
TEST(LiveFrame, TheTimeLeftNeverExceedsTheTotal) {
    LiveState state = playing();
    state.totalMs = 1031500;
    for (long elapsed : {0L, 400L, 600L, 1031000L}) {
        state.elapsedMs = elapsed;
        const std::string progress = renderFrame(state, 79)[4];
        const std::size_t left = progress.find(" left of 0h17m11s");
        ASSERT_NE(left, std::string::npos) << progress;
        const std::size_t from = progress.rfind(' ', left - 1) + 1;
        EXPECT_LE(secondsOf(progress.substr(from, left - from)), 1031) << progress;
    }
}

TEST(LiveFrame, WithoutAnEstimateThereIsNoBar) {
    LiveState state = playing();
    state.values[static_cast<std::size_t>(Label::timeDisplay)] = "";
    EXPECT_EQ(renderFrame(state, 79)[4], "time  no estimate");
}

TEST(LiveFrame, KeysLineShowsWhatIsActive) {
    const struct {
        const char* status;
        bool ended;
        const char* shows;
    } cases[] = {{"running", false, "q stop"},
                 {"Paused", false, "[PAUSED: r resumes]"},
                 {"Hold", false, "[HOLD: h releases]"},
                 {"stopped", true, "run ended"}};
    for (const auto& c : cases) {
        LiveState state = playing();
        state.values[static_cast<std::size_t>(Label::status)] = c.status;
        state.ended = c.ended;
        EXPECT_NE(renderFrame(state, 79)[5].find(c.shows), std::string::npos) << c.status;
    }
}

TEST(LiveFrame, NoLineIsWiderThanTheTerminal) {
    LiveState state = playing();
    state.lineText = std::string(300, 'x');
    for (int width : {40, 60, 79, 200}) {
        for (const std::string& line : renderFrame(state, width))
            EXPECT_LE(static_cast<int>(line.size()), width) << width << ": " << line;
    }
}

}  // namespace
