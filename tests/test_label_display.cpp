#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "RecordingTarget.h"
#include "display/LabelDisplay.h"

namespace {

using Label = DisplayTarget::Label;
using Kind = RecordingTarget::Call::Kind;

class DisplayAdapter : public ::testing::Test {
  protected:
    void SetUp() override { ui.setTarget(&target); }

    std::size_t callCount() const { return target.calls().size(); }

    RecordingTarget target;
    LabelDisplay ui;
};

TEST_F(DisplayAdapter, FrequencyGoesToItsChannelsLabelWithTheChannelLetter) {
    ui.showFreq(0, "1000.00 HZ");
    ui.showFreq(1, "5.00 HZ");

    EXPECT_EQ(target.allLabels(Label::chAFreq),
              std::vector<std::string>{"Chan A frequency: 1000.00 HZ"});
    EXPECT_EQ(target.allLabels(Label::chBFreq),
              std::vector<std::string>{"Chan B frequency: 5.00 HZ"});
}

TEST_F(DisplayAdapter, DutyRewritesTheChannelLetterEveryCall) {
    ui.showDuty(1, "25.00 %");
    ui.showDuty(0, "50.00 %");

    EXPECT_EQ(target.lastLabel(Label::chBDuty), "Chan B duty     : 25.00 %");
    EXPECT_EQ(target.lastLabel(Label::chADuty), "Chan A duty     : 50.00 %");
}

TEST_F(DisplayAdapter, StatusAndWaveCarryTheirCaptions) {
    ui.showStatus("running");
    ui.showAWave("square");

    EXPECT_EQ(target.lastLabel(Label::status), "Status          : running");
    EXPECT_EQ(target.lastLabel(Label::chAWave), "Chan A wave     : square");
}

TEST_F(DisplayAdapter, LongValuesAreCutToTheirLongestLength) {
    const std::string forty(40, '7');
    const std::string cut33(33, '7');
    ui.showFreq(0, forty.c_str());
    ui.showDuty(1, forty.c_str());
    ui.showStatus(forty.c_str());
    ui.showAWave("sinesquaretriangle");

    EXPECT_EQ(target.lastValue(Label::chAFreq), cut33);
    EXPECT_EQ(target.lastValue(Label::chBDuty), cut33);
    EXPECT_EQ(target.lastValue(Label::status), cut33);
    EXPECT_EQ(target.lastValue(Label::chAWave), "sinesquar");
}

TEST_F(DisplayAdapter, AShorterValueLeavesNothingOfALongerOneBehind) {
    ui.showFreq(0, "123456.78 HZ");
    ui.showFreq(0, "5 HZ");
    ui.showStatus("running");
    ui.showStatus("ok");

    EXPECT_EQ(target.lastLabel(Label::chAFreq), "Chan A frequency: 5 HZ");
    EXPECT_EQ(target.lastLabel(Label::status), "Status          : ok");
}

TEST_F(DisplayAdapter, ChannelsOtherThanAAndBShowNothing) {
    for (int channel : {-1, 2, 7}) {
        ui.showFreq(channel, "1 HZ");
        ui.showDuty(channel, "50");
        ui.showFastFreq(channel);
    }
    EXPECT_EQ(callCount(), 0u);
}

TEST_F(DisplayAdapter, FastChangingIsShownOncePerStretch) {
    ui.showFreq(0, "1000.00 HZ");
    ui.showFastFreq(0);
    ui.showFastFreq(0);
    ui.showFastFreq(0);

    EXPECT_EQ(target.allLabels(Label::chAFreq),
              (std::vector<std::string>{"Chan A frequency: 1000.00 HZ",
                                        "Chan A frequency: fast changing"}));

    // A shown frequency starts a new stretch; the other channel keeps its own.
    ui.showFreq(0, "2000.00 HZ");
    ui.showFastFreq(0);
    ui.showFastFreq(1);
    EXPECT_EQ(target.lastLabel(Label::chAFreq), "Chan A frequency: fast changing");
    EXPECT_EQ(target.allLabels(Label::chAFreq).size(), 4u);
    EXPECT_EQ(target.allLabels(Label::chBFreq),
              std::vector<std::string>{"Chan B frequency: fast changing"});
}

TEST_F(DisplayAdapter, ClearStartsANewFastStretch) {
    ui.showFastFreq(1);
    ui.showFastFreq(1);
    ui.clear();
    target.clear();
    ui.showFastFreq(1);
    EXPECT_EQ(target.allLabels(Label::chBFreq),
              std::vector<std::string>{"Chan B frequency: fast changing"});
}

TEST_F(DisplayAdapter, TimeKeepsTheTotalInATwelveCharacterColumn) {
    struct Case {
        const char* total;
        const char* remain;
        const char* expected;
    };
    const Case cases[] = {
        {"0h1m5s", "0h0m55s", "Time       total: 0h1m5s       remaining: 0h0m55s"},
        {"123456789012345", "999h59m59s99",
         "Time       total: 123456789012 remaining: 999h59m59s99"},
        {"596h31m23s", "1234567890123", "Time       total: 596h31m23s   remaining: 123456789012"},
        {"", "", "Time       total:              remaining: "},
    };
    for (const Case& c : cases) {
        ui.showTime(c.total, c.remain);
        EXPECT_EQ(target.lastLabel(Label::timeDisplay), c.expected) << c.total;
    }
}

TEST_F(DisplayAdapter, ErrorReportReplacesTheLastAndSwitchesToTheErrorPage) {
    ui.syntaxError("ERROR: dwell:syntax error\nnear line 3:\n   dwell 10q  ");
    ui.syntaxError("ERROR: x\nnear line 1:\n   x");

    EXPECT_EQ(target.lastLabel(Label::errorText), "ERROR: x\nnear line 1:\n   x");
    EXPECT_EQ(target.pages(),
              (std::vector<int>{DisplayTarget::errorPage, DisplayTarget::errorPage}));
}

TEST_F(DisplayAdapter, ErrorReportIsCutTo254Characters) {
    const std::string longReport(300, 'e');
    ui.syntaxError(longReport.c_str());
    EXPECT_EQ(target.lastLabel(Label::errorText), std::string(254, 'e'));
}

TEST_F(DisplayAdapter, NullErrorBlanksTheLabelAndKeepsThePage) {
    ui.syntaxError(nullptr);
    EXPECT_EQ(target.lastLabel(Label::errorText), " ");
    EXPECT_TRUE(target.pages().empty());
}

TEST_F(DisplayAdapter, ClearBlanksTheValuesInOrderAndLeavesStatusAndPageAlone) {
    ui.showStatus("running");
    target.clear();

    ui.clear();

    const std::vector<RecordingTarget::Call> calls = target.calls();
    ASSERT_EQ(calls.size(), 7u);
    const std::pair<Label, std::string> expected[] = {
        {Label::chAFreq, "Chan A frequency:  "},
        {Label::chBFreq, "Chan B frequency:  "},
        {Label::chAWave, "Chan A wave     :  "},
        {Label::chADuty, "Chan A duty     :  "},
        {Label::chBDuty, "Chan B duty     :  "},
        {Label::timeDisplay, "Time       total:              remaining:  "},
        {Label::errorText, " "},
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].kind, Kind::label) << i;
        EXPECT_EQ(calls[i].label, expected[i].first) << i;
        EXPECT_EQ(calls[i].text, expected[i].second) << i;
    }
}

TEST_F(DisplayAdapter, HighlightTouchesTheEditorOnlyWhenSomethingChanges) {
    ui.markPlayed(10, 10);  // nothing highlighted yet: free
    ui.markPlayed(10, 20);
    ui.markPlayed(10, 10);  // removes the highlight once
    ui.markPlayed(10, 10);
    ui.markPlayed(30, 30);

    using Range = std::pair<long, long>;
    EXPECT_EQ(target.selections(), (std::vector<Range>{{10, 20}, {10, 10}}));
}

TEST_F(DisplayAdapter, ClearForgetsTheHighlight) {
    ui.markPlayed(5, 9);
    ui.clear();
    target.clear();
    ui.markPlayed(3, 3);
    EXPECT_TRUE(target.selections().empty());
}

TEST_F(DisplayAdapter, DoneRunGivesTheEditorBackButKeepsTheHighlightFlag) {
    ui.markPlayed(1, 5);
    target.clear();

    ui.doneRun();
    using Range = std::pair<long, long>;
    EXPECT_EQ(target.selections(), (std::vector<Range>{{0, 0}}));
    EXPECT_EQ(target.lastEditable(), 1);

    // lineMarked survived doneRun, so an empty range still reaches the editor once.
    ui.markPlayed(2, 2);
    EXPECT_EQ(target.selections(), (std::vector<Range>{{0, 0}, {2, 2}}));
}

TEST_F(DisplayAdapter, NullValueShowsAsEmpty) {
    ui.showFreq(0, nullptr);
    ui.showStatus(nullptr);
    EXPECT_EQ(target.lastLabel(Label::chAFreq), "Chan A frequency: ");
    EXPECT_EQ(target.lastLabel(Label::status), "Status          : ");
}

TEST(DisplayAdapterWithoutTarget, CallsBeforeSetTargetAreHarmless) {
    LabelDisplay ui;
    ui.showFreq(0, "1 HZ");
    ui.clear();
    ui.markPlayed(1, 2);
    ui.doneRun();

    RecordingTarget target;
    ui.setTarget(&target);
    ui.showFreq(1, "2 HZ");
    EXPECT_EQ(target.lastLabel(Label::chBFreq), "Chan B frequency: 2 HZ");
}

// Two threads share the frequency buffer; a text must never mix one call's letter with
// another call's value.
TEST_F(DisplayAdapter, ConcurrentCallersNeverMixLetterAndValue) {
    constexpr int rounds = 20000;
    auto hammer = [this](int channel, const char* value) {
        for (int i = 0; i < rounds; ++i) {
            ui.showFreq(channel, value);
            ui.showStatus(value);
        }
    };
    std::thread a(hammer, 0, "111.11 HZ");
    std::thread b(hammer, 1, "22222.22 HZ");
    a.join();
    b.join();

    for (const std::string& text : target.allLabels(Label::chAFreq)) {
        ASSERT_EQ(text, "Chan A frequency: 111.11 HZ");
    }
    for (const std::string& text : target.allLabels(Label::chBFreq)) {
        ASSERT_EQ(text, "Chan B frequency: 22222.22 HZ");
    }
    for (const std::string& value : target.allValues(Label::status)) {
        ASSERT_TRUE(value == "111.11 HZ" || value == "22222.22 HZ") << value;
    }
    EXPECT_EQ(target.allLabels(Label::chAFreq).size(), static_cast<std::size_t>(rounds));
}

}  // namespace
