// A new document (New, Open) starts clean: nothing of the last program's run or picture stays
// in the editor, the status bar, the error page or the Timeline.
#include <gtest/gtest.h>
#include <wx/notebook.h>

#include "FrameFixture.h"
#include "run/WindowTarget.h"
#include "timelineview/TimelineCanvas.h"
#include "window/CommandIds.h"

namespace {

// Plays a few steps, then meets a label that does not exist, on line 5.
const char* const faultsInLine5 = "dwell 0.1\n1000\n2000\n3000\ngoto nowhere\n";
const char* const threeSteps = "dwell 1\n1000\n2000\n3000\n";
const char* const twoSteps = "dwell 2\n4000\n5000\n";

class NewDocumentTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        startGenerator();
        openFrame();
    }
    TimelinePage& page() { return *peer().timelinePage(); }
    TimelineCanvas& canvas() { return page().canvas(); }

    void open(const wxString& path) {
        dialogs.answerFile(path);
        command(ID_Open);
        ASSERT_EQ(peer().document().path(), path);
    }
    // Runs the program the window holds until it ends with the fault in line 5, and checks
    // that every view says so.
    void runIntoTheFault() {
        // The check as one types has had its say: it must not take the run's mark away.
        ASSERT_TRUE(pumpUntil([this] { return !peer().typingCheck().pending(); }));
        command(ID_Run);
        ASSERT_TRUE(waitForRunEnd());
        ASSERT_TRUE(pumpUntil([this] { return peer().statusBarText(0) == "fault in line 5"; }))
            << peer().statusBarText(0);
        ASSERT_EQ(page().runEndText(), "fault in line 5");
        ASSERT_EQ(peer().editor()->faultLine(), 4);
        ASSERT_NE(peer().errorLabel()->GetLabelText(), noErrorsText);
    }
    void expectNothingOfTheRun() {
        EXPECT_EQ(peer().statusBarText(0), "");
        EXPECT_EQ(page().runEndText(), "");
        EXPECT_EQ(peer().editor()->faultLine(), -1);
        EXPECT_FALSE(peer().run().canResume());
        EXPECT_TRUE(pumpUntil([this] {
            return peer().errorLabel()->GetLabelText() == noErrorsText;
        })) << peer().errorLabel()->GetLabelText();
    }
    // The picture of `program`, once its dry run is in.
    bool waitForPictureOf(const char* program) {
        return pumpUntil([&] {
            return page().shownResult() != nullptr && !page().dryRunPending() &&
                   page().shownResultProgram() == program && canvas().plot() != nullptr;
        });
    }
};

}  // namespace

TEST_F(NewDocumentTest, NewAfterAFaultedRunKeepsNothingOfIt) {
    open(writeFile("faulty.frq", faultsInLine5));
    runIntoTheFault();

    command(ID_New);
    expectNothingOfTheRun();
    EXPECT_EQ(peer().editor()->GetValue(), "");
}

TEST_F(NewDocumentTest, OpenAfterAFaultedRunShowsOnlyTheNewFile) {
    const wxString first = writeFile("three.frq", threeSteps);
    const wxString second = writeFile("two.frq", twoSteps);
    peer().notebook()->SetSelection(peer().notebook()->FindPage(&page()));
    frame->SetSize(wxSize(1000, 700));
    open(second);
    ASSERT_TRUE(waitForPictureOf(twoSteps));
    open(writeFile("faulty.frq", faultsInLine5));
    runIntoTheFault();

    open(first);
    // No picture of another program, not even veiled, while the file's own is on its way.
    EXPECT_EQ(page().shownResult(), nullptr);
    EXPECT_FALSE(canvas().stale());
    expectNothingOfTheRun();
    ASSERT_TRUE(waitForPictureOf(threeSteps));

    // Zoomed into the first file, the second one shows its whole run.
    canvas().zoomAt(*canvas().xOf(1500), 3);
    ASSERT_NE(canvas().shownWindow().toMs, 0);
    open(second);
    EXPECT_EQ(page().shownResult(), nullptr);
    ASSERT_TRUE(waitForPictureOf(twoSteps));
    EXPECT_EQ(canvas().shownWindow().toMs, 0);
    EXPECT_EQ(canvas().plot()->fromMs, 0);
    EXPECT_EQ(canvas().plot()->spanMs, 4000);
}
