// The program editor in the window: the line being played, faults marked on their line, the
// keyboard focus after a run, and the check as the user types.
#include <gtest/gtest.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <chrono>
#include <thread>

#include "CommandIds.h"
#include "FrameFixture.h"

using Label = DisplayTarget::Label;

namespace {

const char* const longProgram = "dwell 60000\nbackfreq b 5 50\n1000\n2000\n";
const int playedLine = 2;  // "1000"

class EditorTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        startGenerator();
        openFrame();
    }

    ProgramEditor& editor() { return *peer().editor(); }
    bool editorHasFocus() {
        return pumpUntil([this] { return wxWindow::FindFocus() == peer().editor(); });
    }
    bool markedAsPlayed(int line) { return editor().MarkerGet(line) != 0; }
};

}  // namespace

TEST_F(EditorTest, ThePlayedLineStaysMarkedWhenTheUserClicksAndGoesWhenTheRunEnds) {
    editor().SetValue(longProgram);
    command(ID_Run);
    ASSERT_TRUE(pumpUntil([this] { return editor().playedLine() == playedLine; }));
    EXPECT_TRUE(markedAsPlayed(playedLine));

    // A click on the first line moves the cursor there and removes the selection.
    wxUIActionSimulator mouse;
    mouse.MouseMove(editor().ClientToScreen(editor().PointFromPosition(1)));
    mouse.MouseClick();
    ASSERT_TRUE(pumpUntil([this] { return editor().GetCurrentLine() == 0; }));
    EXPECT_EQ(editor().playedLine(), playedLine);
    EXPECT_TRUE(markedAsPlayed(playedLine));

    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_TRUE(pumpUntil([this] { return editor().playedLine() == -1; }));
    EXPECT_FALSE(markedAsPlayed(playedLine));
}

TEST_F(EditorTest, AFailedCheckMarksTheFaultyLineAndPutsTheCursorOnIt) {
    // Line breaks of two bytes and a character beyond ASCII before the fault.
    editor().SetValue(
        wxString::FromUTF8("# \xc3\xa9t\xc3\xa9\r\n1000\r\n\r\nDwell 10q  # wait\r\n2000\r\n"));
    command(ID_Run);
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(pumpUntil([this] { return editor().faultLine() == 3; }));
    EXPECT_EQ(editor().AnnotationGetText(3), "dwell:syntax error");
    EXPECT_EQ(editor().GetCurrentLine(), 3);
    EXPECT_EQ(editor().GetFirstVisibleLine(), 0);  // short enough to be in view from the top
    EXPECT_EQ(peer().notebook()->GetSelection(), 1);
    EXPECT_TRUE(editorHasFocus());
    EXPECT_TRUE(editor().IsEditable());
}

TEST_F(EditorTest, AFaultFarDownIsScrolledIntoView) {
    wxString program;
    for (int i = 0; i < 300; ++i) program += "1000\n";
    program += "bogus\n";
    editor().SetValue(program);
    command(ID_Run);
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(pumpUntil([this] { return editor().faultLine() == 300; }));
    EXPECT_EQ(editor().GetCurrentLine(), 300);
    const int first = editor().GetFirstVisibleLine();
    EXPECT_LE(first, 300);
    EXPECT_GT(first + editor().LinesOnScreen(), 300);
}

TEST_F(EditorTest, AfterARunTheEditorHasTheKeyboardFocusAgain) {
    editor().SetValue("dwell 0.5\n1000\n");
    command(ID_Run);
    ASSERT_TRUE(peer().running());
    peer().notebook()->SetFocus();  // the user went elsewhere during the run
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_TRUE(editorHasFocus());
    EXPECT_EQ(editor().faultLine(), -1);
}

TEST_F(EditorTest, ANewRunClearsTheFaultOfTheLastOne) {
    editor().SetValue("bogus\n");
    command(ID_Run);
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(pumpUntil([this] { return editor().faultLine() == 0; }));
    editor().SetValue(longProgram);
    command(ID_Run);
    ASSERT_TRUE(pumpUntil([this] { return editor().playedLine() == playedLine; }));
    EXPECT_EQ(editor().faultLine(), -1);
    EXPECT_EQ(editor().AnnotationGetText(0), "");
}

TEST_F(EditorTest, TypingMarksTheFirstFaultAfterAPauseAndClearsItWhenMended) {
    std::vector<ProgramCheckResult> checks;
    peer().typingCheck().onChecked(
        [&](const ProgramCheckResult& result) { checks.push_back(result); });
    editor().SetValue("1000\n2000\n");
    editor().GotoPos(0);
    editor().AddText("dwell 10q\n");  // as if typed at the top
    const long cursor = editor().GetCurrentPos();
    EXPECT_TRUE(peer().typingCheck().pending());
    ASSERT_TRUE(pumpUntil([this] { return editor().faultLine() == 0; }));
    EXPECT_EQ(editor().AnnotationGetText(0), "dwell:syntax error");
    EXPECT_EQ(editor().GetCurrentPos(), cursor);  // the check does not move the cursor
    ASSERT_FALSE(checks.empty());
    EXPECT_FALSE(checks.back().ok);

    editor().SetSelection(6, 9);
    editor().ReplaceSelection("10");
    ASSERT_TRUE(pumpUntil([this] { return editor().faultLine() == -1; }));
    EXPECT_EQ(editor().AnnotationGetText(0), "");
    EXPECT_TRUE(checks.back().ok);
    // Checking is all it did: no run, nothing sent to the generator.
    EXPECT_FALSE(peer().running());
    EXPECT_TRUE(generator->received().empty());
}

TEST_F(EditorTest, NothingIsCheckedWhileARunIsActive) {
    int checks = 0;
    peer().typingCheck().onChecked([&](const ProgramCheckResult&) { ++checks; });
    editor().SetValue(longProgram);
    ASSERT_TRUE(peer().typingCheck().pending());
    command(ID_Run);  // before the pause is over
    ASSERT_TRUE(peer().running());
    ASSERT_TRUE(pumpUntil([this] { return !peer().typingCheck().pending(); }));
    EXPECT_EQ(checks, 0);
    EXPECT_TRUE(peer().running());
    EXPECT_EQ(labelText(Label::status), "Status          : running");
}

TEST_F(EditorTest, EditorShowsLineNumbersInAFixedPitchFont) {
    EXPECT_GT(editor().GetMarginWidth(0), 0);
    EXPECT_EQ(editor().GetMarginType(0), wxSTC_MARGIN_NUMBER);
    EXPECT_TRUE(editor().StyleGetFont(wxSTC_STYLE_DEFAULT).IsFixedWidth());
}

// The last display work of a run may still be queued when the next Run comes: it must land
// before the new run takes the editor, not after.
TEST_F(EditorTest, RunRightAfterARunEndedKeepsTheEditorReadOnly) {
    editor().SetValue("dwell 1\n1000\n");
    command(ID_Run);
    // Wait for the engine's end without processing the window's events.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (peer().engineActive() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(peer().engineActive());

    command(ID_Run);
    ASSERT_TRUE(peer().running());
    pumpFor(300);
    EXPECT_TRUE(peer().running());
    EXPECT_FALSE(editor().IsEditable());
}
