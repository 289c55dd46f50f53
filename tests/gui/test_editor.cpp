// The program editor in the window: the line being played, faults marked on their line, the
// keyboard focus after a run, and the check as the user types.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/fdrepdlg.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <chrono>
#include <thread>

#include "BoundedWait.h"
#include "FrameFixture.h"
#include "editor/EditorColours.h"
#include "timeline/DryRun.h"
#include "timeline/TimelineText.h"
#include "window/CommandIds.h"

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
    // Whether the menu item is enabled once the window has asked its handlers.
    bool enabled(int id) {
        frame->UpdateWindowUI();
        return frame->GetMenuBar()->IsEnabled(id);
    }
    // The find dialog the window shows, if any.
    wxFindReplaceDialog* findDialog() {
        for (wxWindow* child : frame->GetChildren())
            if (auto* dialog = dynamic_cast<wxFindReplaceDialog*>(child))
                if (!wxTheApp->IsScheduledForDestruction(dialog)) return dialog;
        return nullptr;
    }
    // What the find dialog sends to the window for its buttons.
    void findDialogSends(wxEventType type, const wxString& what, int flags,
                         const wxString& with = wxString()) {
        wxFindDialogEvent event(type, wxID_ANY);
        event.SetFindString(what);
        event.SetReplaceString(with);
        event.SetFlags(flags);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    }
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

// Steps of 1 ms that take longer on the serial line: the sweep's line gets a note, a slower
// program none, and a result made for an older text marks nothing.
TEST_F(EditorTest, TheCheckAsYouTypeNotesALineThatCannotKeepItsDwell) {
    std::vector<std::string> results;  // the programs of the dry runs the window took
    peer().timelinePage()->onResult(
        [&](const std::string& program, const DryRunResult&) { results.push_back(program); });
    const std::string fast = "# fast\ndwell 0.001\nsweep 1000 3000 1\n";
    const std::string slow = "# slow\ndwell 100\nsweep 1000 3000 1\n";
    editor().SetValue(fast);
    editor().GotoPos(3);
    ASSERT_TRUE(pumpUntil([this] { return editor().noteLines() == std::vector<int>{2}; }));
    const DryRunResult* shown = peer().timelinePage()->shownResult();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->lineNotes.size(), 1u);
    EXPECT_EQ(editor().AnnotationGetText(2),
              wxString::FromUTF8(lineNoteText(shown->lineNotes.front(), *shown)));
    EXPECT_TRUE(editor().AnnotationGetText(2).StartsWith("note: line 3: steps of 1 ms take "));
    EXPECT_EQ(editor().faultLine(), -1);
    EXPECT_EQ(editor().GetCurrentPos(), 3);  // the note does not move the cursor

    editor().SetValue(slow);
    ASSERT_TRUE(pumpUntil([&] { return !results.empty() && results.back() == slow; }));
    EXPECT_TRUE(editor().noteLines().empty());
    for (int line = 0; line < editor().GetLineCount(); ++line)
        EXPECT_EQ(editor().AnnotationGetText(line), "") << line;

    // The fast program's result, arriving after the text changed, is not for this text.
    peer().showLineNotes(fast, dryRun(fast, GeneratorModel::widest()));
    EXPECT_TRUE(editor().noteLines().empty());
    EXPECT_EQ(editor().AnnotationGetText(2), "");
}

TEST_F(EditorTest, AFaultShowsNoNotes) {
    const std::string fast = "dwell 0.001\nsweep 1000 3000 1\n";
    editor().SetValue(fast);
    ASSERT_TRUE(pumpUntil([this] { return editor().noteLines() == std::vector<int>{1}; }));
    editor().AppendText("bogus\n");
    ASSERT_TRUE(pumpUntil([this] { return editor().faultLine() == 2; }));
    EXPECT_TRUE(editor().noteLines().empty());
    EXPECT_EQ(editor().AnnotationGetText(1), "");
    // Notes made for the text before the fault stay out while the fault is marked.
    const std::string faulty(editor().GetValue().utf8_str());
    DryRunResult withNotes = dryRun(fast, GeneratorModel::widest());
    ASSERT_FALSE(withNotes.lineNotes.empty());
    peer().showLineNotes(faulty, withNotes);
    EXPECT_TRUE(editor().noteLines().empty());
    EXPECT_EQ(editor().AnnotationGetText(2), "bogus");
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
    ASSERT_TRUE(waitUntil([&] { return !peer().run().engineActive(); }, std::chrono::seconds(20)));

    command(ID_Run);
    ASSERT_TRUE(peer().running());
    pumpFor(300);
    EXPECT_TRUE(peer().running());
    EXPECT_FALSE(editor().IsEditable());
}

// Before, New and then Undo brought back the whole previous file.
TEST_F(EditorTest, UndoAfterNewOrOpenNeverBringsBackThePreviousProgram) {
    const wxString file = writeFile("loaded.frq", "dwell 5\n2000\n");
    editor().SetValue("1000\n");
    editor().AppendText("1500\n");
    ASSERT_TRUE(editor().CanUndo());
    dialogs.answerSaveChanges(Dialogs::UnsavedAnswer::discard);
    command(ID_New);
    ASSERT_TRUE(editor().IsEmpty());
    EXPECT_FALSE(editor().CanUndo());
    EXPECT_FALSE(enabled(ID_Undo));
    command(ID_Undo);
    editor().Undo();  // as the editor's own Ctrl+Z
    EXPECT_TRUE(editor().IsEmpty());
    EXPECT_FALSE(editor().IsModified());

    editor().SetValue("3000\n");
    dialogs.answerSaveChanges(Dialogs::UnsavedAnswer::discard);
    dialogs.answerFile(file);
    command(ID_Open);
    ASSERT_EQ(editor().GetValue(), "dwell 5\n2000\n");
    EXPECT_FALSE(editor().CanUndo());
    editor().Undo();
    EXPECT_EQ(editor().GetValue(), "dwell 5\n2000\n");

    // What is typed afterwards undoes as ever.
    editor().AppendText("2500\n");
    EXPECT_TRUE(enabled(ID_Undo));
    command(ID_Undo);
    EXPECT_EQ(editor().GetValue(), "dwell 5\n2000\n");
    EXPECT_TRUE(enabled(ID_Redo));
    command(ID_Redo);
    EXPECT_EQ(editor().GetValue(), "dwell 5\n2000\n2500\n");
}

TEST_F(EditorTest, EditCommandsActOnTheEditorAndWhatWouldChangeItIsGreyedDuringARun) {
    editor().SetValue("1000\n");
    EXPECT_FALSE(enabled(ID_Copy)) << "nothing selected";
    EXPECT_FALSE(enabled(ID_Cut));
    command(ID_SelectAll);
    EXPECT_EQ(editor().GetSelectedText(), "1000\n");
    EXPECT_TRUE(enabled(ID_Copy));
    EXPECT_TRUE(enabled(ID_Cut));
    command(ID_Cut);
    EXPECT_TRUE(editor().IsEmpty());
    EXPECT_TRUE(enabled(ID_Paste));
    command(ID_Paste);
    command(ID_Paste);
    EXPECT_EQ(editor().GetValue(), "1000\n1000\n");

    editor().SetValue(longProgram);
    editor().SelectAll();
    command(ID_Run);
    ASSERT_TRUE(pumpUntil([this] { return !editor().IsEditable(); }));
    for (int id : {ID_Undo, ID_Cut, ID_Paste, ID_Replace})
        EXPECT_FALSE(enabled(id)) << "command " << id;
    for (int id : {ID_SelectAll, ID_Find, ID_FindNext, ID_GoToLine})
        EXPECT_TRUE(enabled(id)) << "command " << id;
    // A key may still send them: the text stays.
    command(ID_Undo);
    command(ID_Paste);
    EXPECT_EQ(editor().GetValue(), longProgram);
    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_TRUE(enabled(ID_Undo));
}

TEST_F(EditorTest, FindReplaceAndFindNextGoThroughTheToolkitsDialog) {
    editor().SetValue("dwell 5\n1000\n2000\n1000\n");
    editor().SetSelection(8, 12);  // "1000": what Find looks for first
    command(ID_Find);
    wxFindReplaceDialog* dialog = findDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Find");
    EXPECT_FALSE(dialog->HasFlag(wxFR_REPLACEDIALOG));
    EXPECT_EQ(dialog->GetData()->GetFindString(), "1000");

    findDialogSends(wxEVT_FIND, "1000", wxFR_DOWN);
    EXPECT_EQ(editor().GetSelectionStart(), 18);
    command(ID_FindNext);  // F3: the same search again, around the end
    EXPECT_EQ(editor().GetSelectionStart(), 8);
    findDialogSends(wxEVT_FIND, "sweep", wxFR_DOWN);
    EXPECT_EQ(peer().statusBarText(0), "\"sweep\" not found");

    command(ID_Replace);
    dialog = findDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Replace");
    EXPECT_TRUE(dialog->HasFlag(wxFR_REPLACEDIALOG));
    findDialogSends(wxEVT_FIND_REPLACE_ALL, "1000", wxFR_DOWN, "1500");
    EXPECT_EQ(editor().GetValue(), "dwell 5\n1500\n2000\n1500\n");
    EXPECT_EQ(peer().statusBarText(0), "2 replaced");

    findDialogSends(wxEVT_FIND_CLOSE, "", 0);
    EXPECT_EQ(findDialog(), nullptr);
}

TEST_F(EditorTest, GoToLineAsksForALineAndPutsTheCursorThere) {
    editor().SetValue("dwell 5\n1000\n2000\n3000\n");
    dialogs.answerLineNumber(3);
    command(ID_GoToLine);
    ASSERT_EQ(dialogs.lineQuestions.size(), 1u);
    EXPECT_EQ(dialogs.lineQuestions[0].currentLine, 1);
    EXPECT_EQ(dialogs.lineQuestions[0].lastLine, 5);
    EXPECT_EQ(editor().GetCurrentLine(), 2);
    command(ID_GoToLine);  // cancelled
    EXPECT_EQ(editor().GetCurrentLine(), 2);
}

// The line's own row is at the bottom of the view; the box below it must show too.
TEST_F(EditorTest, GoToLineShowsTheWholeBoxBelowTheLine) {
    wxString program;
    for (int i = 0; i < 200; ++i) program += "1000\n";
    program += "dwell 10q\n1000\n";
    editor().SetValue(program);
    editor().GotoPos(0);
    ASSERT_TRUE(pumpUntil([this] { return editor().faultLine() == 200; }));
    ASSERT_EQ(editor().GetFirstVisibleLine(), 0);
    dialogs.answerLineNumber(201);
    command(ID_GoToLine);
    EXPECT_EQ(editor().GetCurrentLine(), 200);
    const int first = editor().GetFirstVisibleLine();
    const int lineRow = editor().VisibleFromDocLine(200);
    const int boxRows = editor().AnnotationGetLines(200);
    ASSERT_GE(boxRows, 1);
    EXPECT_GE(lineRow, first);
    EXPECT_LT(lineRow + boxRows, first + editor().LinesOnScreen())
        << "the box's last row lies below the view";
}

TEST_F(EditorTest, CtrlWithTheMouseWheelZooms) {
    const int zoom = editor().GetZoom();
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetControlDown(true);
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    editor().ProcessWindowEvent(wheel);
    EXPECT_GT(editor().GetZoom(), zoom);
    wheel.m_wheelRotation = -120;
    editor().ProcessWindowEvent(wheel);
    editor().ProcessWindowEvent(wheel);
    EXPECT_LT(editor().GetZoom(), zoom);
}

// The colours come from the desktop theme (here the test display's), not fixed ones.
TEST_F(EditorTest, TheEditorAndItsMarginsTakeTheThemesColours) {
    const EditorColours chosen = editorColours(SystemPalette::current());
    EXPECT_EQ(editor().StyleGetBackground(wxSTC_STYLE_DEFAULT), chosen.background);
    EXPECT_EQ(editor().StyleGetForeground(wxSTC_STYLE_DEFAULT), chosen.of(ProgramStyle::plain));
    EXPECT_EQ(editor().StyleGetBackground(0), chosen.background);
    EXPECT_EQ(editor().StyleGetForeground(1), chosen.of(ProgramStyle::statement));
    EXPECT_EQ(editor().StyleGetForeground(wxSTC_STYLE_LINENUMBER), chosen.marginText);
    EXPECT_EQ(editor().StyleGetBackground(wxSTC_STYLE_LINENUMBER), chosen.marginBackground);
}
