// Faults only a run meets (a jump to no label, a block a jump leaves open): the dry run as one
// types finds them, the editor marks where the run will stop and the Timeline shows it, before
// Run; the run then reports the same fault on the same line.
#include <gtest/gtest.h>
#include <wx/notebook.h>

#include <string>

#include "FrameFixture.h"
#include "timelineview/TimelineCanvas.h"
#include "window/CommandIds.h"

namespace {

class FaultsBeforeRunTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        startGenerator();
        openFrame();
    }

    ProgramEditor& editor() { return *peer().editor(); }
    TimelineCanvas& canvas() { return peer().timelinePage()->canvas(); }
    bool stopMarkedAt(int line) {
        return pumpUntil([&] { return editor().runStopLine() == line; });
    }
    // Neither the stop nor a fault is marked on any line, and the Timeline shows no stop.
    bool nothingMarked() {
        return pumpUntil([&] {
            if (editor().runStopLine() != -1 || editor().faultLine() != -1) return false;
            for (int line = 0; line < editor().GetLineCount(); ++line)
                if (!editor().AnnotationGetText(line).empty()) return false;
            const DryRunResult* shown = peer().timelinePage()->shownResult();
            return shown != nullptr && shown->ending == DryRunResult::Ending::finished &&
                   !canvas().runStop().has_value();
        });
    }
};

}  // namespace

TEST_F(FaultsBeforeRunTest, AJumpToNoLabelIsMarkedWhereTheRunWillStopBeforeRun) {
    editor().SetValue("dwell 0.1\n1000\n2000\ngoto nowhere\n");
    ASSERT_TRUE(stopMarkedAt(3));
    EXPECT_EQ(editor().AnnotationGetText(3), "the run stops here: label does not exist");
    EXPECT_EQ(editor().faultLine(), -1) << "the text itself has no fault";

    // The Timeline draws the two steps and the stop after them.
    peer().notebook()->SetSelection(2);
    ASSERT_TRUE(pumpUntil([this] { return canvas().runStopX().has_value(); }));
    const RunStop& stop = *canvas().runStop();
    EXPECT_EQ(stop.ms, 200);
    EXPECT_EQ(stop.line, 4u);
    EXPECT_EQ(stop.text, "label does not exist");
    EXPECT_DOUBLE_EQ(*canvas().runStopX(), *canvas().xOf(200));
    EXPECT_FALSE(canvas().stale());
    EXPECT_TRUE(pumpUntil(
        [this] { return peer().statusBarText(1) == "exact time: none, the program has a fault"; }));
    EXPECT_FALSE(peer().running());
    EXPECT_TRUE(generator->received().empty());

    // The run plays the steps and stops there with the same text, now as its own fault.
    command(ID_Run);
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(pumpUntil([this] { return editor().faultLine() == 3; }));
    EXPECT_EQ(editor().AnnotationGetText(3), "label does not exist");
    EXPECT_EQ(editor().runStopLine(), -1);

    // Mended, every mark goes.
    editor().AppendText("label nowhere\n");
    EXPECT_TRUE(nothingMarked());
}

TEST_F(FaultsBeforeRunTest, EveryFaultOnlyTheRunMeetsIsMarkedAndGoesWhenMended) {
    struct Case {
        const char* what;
        const char* program;
        int line;  // 0-based
        const char* text;
        const char* mended;
    };
    const Case cases[] = {
        {"an end a jump left without its block",
         "dwell 0.01\nrepeat 4\nlabel a\n100\nend repeat\n200\ngoto b\nlabel b\n400\ngoto a\n", 4,
         "end:missing repeat",
         "dwell 0.01\nrepeat 4\nlabel a\n100\nend repeat\n200\ngoto b\nlabel b\n400\n"},
        {"blocks a jump leaves open", "dwell 0.01\nlabel top\nrepeat 2\n1000\ngoto top\n", 2,
         "repeat:too many levels", "dwell 0.01\nlabel top\nrepeat 2\n1000\nend repeat\n"},
        {"a jump to no label on the first line", "goto nowhere\n1000\n", 0, "label does not exist",
         "goto somewhere\n1000\nlabel somewhere\n"},
    };
    peer().notebook()->SetSelection(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor().SetValue(c.program);
        ASSERT_TRUE(stopMarkedAt(c.line));
        EXPECT_EQ(editor().AnnotationGetText(c.line), wxString("the run stops here: ") + c.text);
        ASSERT_TRUE(pumpUntil([this] { return canvas().runStopX().has_value(); }));
        EXPECT_EQ(canvas().runStop()->line, static_cast<unsigned>(c.line + 1));
        EXPECT_EQ(canvas().runStop()->text, c.text);

        editor().SetValue(c.mended);
        EXPECT_TRUE(nothingMarked());
    }
    EXPECT_TRUE(generator->received().empty());
}

// A fault of the text is found first and takes the stop's place; mended, the stop is back.
TEST_F(FaultsBeforeRunTest, AFaultOfTheTextTakesTheStopsPlaceUntilMended) {
    editor().SetValue("dwell 0.1\n1000\ngoto nowhere\n");
    ASSERT_TRUE(stopMarkedAt(2));
    editor().GotoPos(0);
    editor().AddText("dwell 10q\n");  // as if typed at the top
    ASSERT_TRUE(pumpUntil([this] { return editor().faultLine() == 0; }));
    EXPECT_EQ(editor().runStopLine(), -1);
    EXPECT_EQ(editor().AnnotationGetText(3), "");
    EXPECT_TRUE(canvas().stale());

    editor().SetSelection(0, 10);
    editor().ReplaceSelection("");
    ASSERT_TRUE(stopMarkedAt(2));
    EXPECT_EQ(editor().faultLine(), -1);
    EXPECT_EQ(editor().AnnotationGetText(2), "the run stops here: label does not exist");
    EXPECT_TRUE(pumpUntil([this] { return !canvas().stale(); }));
}
