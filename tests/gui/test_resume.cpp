// Runs that start somewhere else than the top, on the in-process simulated generator: Resume
// after an early end, Run from here on the editor's line, and the Timeline page's context menu.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <string>
#include <vector>

#include "FrameFixture.h"
#include "SimProtocol.h"
#include "run/RunTexts.h"
#include "timelineview/TimelineCanvas.h"
#include "window/CommandIds.h"

using Label = DisplayTarget::Label;

namespace {

// Three long steps: a run plays the first for a minute unless skipped.
const char* const threeSteps = "dwell 60000\n1000\n2000\n3000\n";
const wxString aFrequency = "Chan A frequency: ";

class ResumeTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        startGenerator();
        openFrame();
        peer().editor()->SetValue(threeSteps);
        // As if loaded from a file: closing asks nothing about unsaved changes.
        peer().editor()->DiscardEdits();
    }

    bool waitForFrequency(const char* hz) { return waitForLabel(Label::chAFreq, aFrequency + hz); }

    // Plays the first step, skips to the second and stops there: a run that ended early.
    void stopInSecondStep() {
        command(ID_Run);
        ASSERT_TRUE(waitForFrequency("1000.00 HZ")) << peer().errorLabel()->GetLabelText();
        command(ID_Skip);
        ASSERT_TRUE(waitForFrequency("2000.00 HZ"));
        command(ID_Stop);
        ASSERT_TRUE(waitForRunEnd());
        // The end reaches the window after the editor is writable again.
        ASSERT_TRUE(pumpUntil([this] { return startCommands() == "EEE"; }));
    }

    // The last channel A frequency the generator decoded since its last identification, in its
    // own words: "A frequency 2000.00 Hz  (N ...)".
    std::string lastFrequencyA() const {
        std::string last;
        const sim::Model model{1, 1, 0};
        const sim::Bytes played = sim::afterLastIdentification(generator->received());
        for (const sim::Command& c : sim::decodeAll(played, model))
            if (c.kind == sim::Command::Kind::freqA) last = sim::describe(c, model);
        return last;
    }

    // E enabled, - greyed, for Run, Resume and Run from here, in the menu and on the tool bar.
    std::string startCommands() {
        frame->UpdateWindowUI();
        wxMenuBar* menus = frame->GetMenuBar();
        wxToolBar* tools = frame->GetToolBar();
        std::string seen;
        for (int id : {ID_Run, ID_Resume, ID_RunFromHere}) {
            const bool enabled = menus->IsEnabled(id);
            seen += enabled ? 'E' : '-';
            if (tools->FindById(id) != nullptr) {
                EXPECT_EQ(tools->GetToolEnabled(id), enabled) << "tool " << id;
            }
        }
        return seen;
    }

    // The row of the shown timeline that plays 1-based program line `line` first.
    std::optional<TimelineRow> rowOfLine(std::uint32_t line) {
        const DryRunResult* shown = peer().timelinePage()->shownResult();
        if (shown == nullptr) return std::nullopt;
        for (const TimelineRow& row : shown->rows)
            if (row.line == line && row.kind == TimelineRow::Kind::step) return row;
        return std::nullopt;
    }

    // The run's position lies in `row`: the time left carries on from there.
    void expectPositionIn(const TimelineRow& row) {
        ASSERT_TRUE(pumpUntil([this] { return peer().timelinePage()->programMs().has_value(); }));
        const std::int64_t at = *peer().timelinePage()->programMs();
        EXPECT_GE(at, row.startMs);
        EXPECT_LE(at, row.startMs + row.lengthMs);
        EXPECT_TRUE(pumpUntil([this] { return !peer().timelinePage()->timeLeftText().empty(); }));
    }
};

}  // namespace

TEST_F(ResumeTest, ResumeAfterStopPlaysOnFromTheStoppedStep) {
    ASSERT_NO_FATAL_FAILURE(stopInSecondStep());
    ASSERT_TRUE(pumpUntil([this] { return rowOfLine(3).has_value(); }));
    const TimelineRow second = *rowOfLine(3);
    generator->clearReceived();

    command(ID_Resume);
    ASSERT_TRUE(waitForFrequency("2000.00 HZ")) << peer().errorLabel()->GetLabelText();
    EXPECT_TRUE(pumpUntil([this] { return peer().editor()->playedLine() == 2; }));
    // The generator hears the state before the step (1000 Hz), then the step itself.
    EXPECT_TRUE(pumpUntil([this] {
        return lastFrequencyA().rfind("A frequency 2000.00 Hz", 0) == 0;
    })) << lastFrequencyA();
    expectPositionIn(second);
    EXPECT_EQ(startCommands(), "---") << "a run is active";
    EXPECT_TRUE(dialogs.messages.empty());

    command(ID_Skip);
    EXPECT_TRUE(waitForFrequency("3000.00 HZ"));
    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
}

// Whether Resume can act: only after an early end, and only while the program is the one that
// ended.
TEST_F(ResumeTest, ResumeIsGreyedWithoutAnEarlyEndOfTheProgramInTheEditor) {
    EXPECT_EQ(startCommands(), "E-E") << "nothing has run yet";
    ASSERT_NO_FATAL_FAILURE(stopInSecondStep());  // then all three can act

    peer().editor()->AppendText("4000\n");
    EXPECT_EQ(startCommands(), "E-E") << "the text changed";

    // A run that ends by itself leaves nothing to resume.
    peer().editor()->SetValue("dwell 1\n1000\n");
    command(ID_Run);
    ASSERT_TRUE(waitForFrequency("1000.00 HZ"));
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(startCommands(), "E-E") << "finished";

    // A different file loaded, even one with the very text that ended early.
    peer().editor()->SetValue(threeSteps);
    peer().editor()->DiscardEdits();
    ASSERT_NO_FATAL_FAILURE(stopInSecondStep());
    const wxString file = writeFile("same.frq", threeSteps);
    dialogs.answerFile(file);
    command(ID_Open);
    ASSERT_TRUE(pumpUntil([this, &file] { return peer().document().path() == file; }));
    EXPECT_EQ(startCommands(), "E-E") << "another file";
}

TEST_F(ResumeTest, RunFromHereStartsAtTheStepOfTheCursorsLine) {
    peer().editor()->GotoLine(3);  // 0-based: "3000"
    command(ID_RunFromHere);
    ASSERT_TRUE(waitForFrequency("3000.00 HZ")) << peer().errorLabel()->GetLabelText();
    EXPECT_TRUE(pumpUntil([this] { return peer().editor()->playedLine() == 3; }));
    ASSERT_TRUE(pumpUntil([this] { return rowOfLine(4).has_value(); }));
    expectPositionIn(*rowOfLine(4));
    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
    // A run from a line that is stopped can be resumed like any other.
    EXPECT_TRUE(pumpUntil([this] { return startCommands() == "EEE"; }));
}

// The Offset label shows what the restored generator received, not the start sequence's 0.
TEST_F(ResumeTest, RunFromHereShowsTheOffsetTheGeneratorHolds) {
    peer().editor()->SetValue("offset 50\n" + wxString(threeSteps));
    peer().editor()->DiscardEdits();
    peer().editor()->GotoLine(4);  // 0-based: "3000"
    command(ID_RunFromHere);
    ASSERT_TRUE(waitForFrequency("3000.00 HZ")) << peer().errorLabel()->GetLabelText();
    EXPECT_TRUE(waitForLabel(Label::offset, wxString::FromUTF8(offsetLabelText(63, 50.0))))
        << peer().labelText(Label::offset);
    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
}

// The same reason zelt-run gives, and the generator hears nothing at all.
TEST_F(ResumeTest, RunFromALineThatPlaysNoStepSaysWhyAndSendsNothing) {
    struct Case {
        const char* program;
        int caretLine;  // 0-based
        const char* text;
    };
    const Case cases[] = {
        {"dwell 60000\n1000\n2000\n", 0, "Cannot run from line 1: the line plays no step"},
        {"dwell 60000\n1000\ngoto last\n2000\nlabel last\n3000\n", 3,
         "Cannot run from line 4: the run never plays a step of this line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        peer().editor()->SetValue(c.program);
        peer().editor()->GotoLine(c.caretLine);
        dialogs.messages.clear();
        generator->clearReceived();
        command(ID_RunFromHere);
        ASSERT_TRUE(pumpUntil([this] { return !dialogs.messages.empty(); }));
        EXPECT_EQ(dialogs.messages[0].text, c.text);
        EXPECT_EQ(dialogs.messages[0].caption, "Run from here");
        EXPECT_TRUE(pumpUntil([this] { return !peer().running(); }));
        EXPECT_TRUE(peer().editor()->IsEditable());
        EXPECT_TRUE(generator->received().empty());
    }
}

// A right click on the plot offers "Run from here", which starts at the step playing there.
TEST_F(ResumeTest, TimelineContextMenuRunsFromTheClickedMoment) {
    TimelinePage* page = peer().timelinePage();
    ASSERT_TRUE(pumpUntil([this] { return rowOfLine(3).has_value(); }));
    const TimelineRow second = *rowOfLine(3);
    TimelineCanvas& canvas = page->canvas();
    peer().notebook()->SetSelection(peer().notebook()->FindPage(page));
    ASSERT_TRUE(pumpUntil([&canvas] { return canvas.plot() != nullptr; }));

    // The menu as the user would see it: its one item, and whether it can act.
    wxString label;
    bool enabled = false;
    page->setMenuChooser([&](wxMenu& menu, const wxPoint&) {
        wxMenuItem* item = menu.FindItemByPosition(0);
        label = item->GetItemLabel();
        enabled = item->IsEnabled();
        return item->GetId();
    });
    // Halfway through the second step.
    const auto x = canvas.xOf(second.startMs + second.lengthMs / 2);
    ASSERT_TRUE(x.has_value());
    wxContextMenuEvent rightClick(wxEVT_CONTEXT_MENU, canvas.GetId(),
                                  canvas.ClientToScreen(wxPoint(static_cast<int>(*x), 20)));
    rightClick.SetEventObject(&canvas);
    canvas.GetEventHandler()->ProcessEvent(rightClick);
    EXPECT_EQ(label, "Run &from here");
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(waitForFrequency("2000.00 HZ")) << peer().errorLabel()->GetLabelText();
    EXPECT_TRUE(pumpUntil([this] { return peer().editor()->playedLine() == 2; }));
    expectPositionIn(second);
    // Started from the picture, the run leaves the picture in view.
    EXPECT_EQ(peer().notebook()->GetCurrentPage(), page);

    // During the run the item is there but greyed, and choosing it starts nothing.
    const std::size_t identified = identificationRequests();
    canvas.GetEventHandler()->ProcessEvent(rightClick);
    EXPECT_FALSE(enabled);
    pumpFor(200);
    EXPECT_EQ(identificationRequests(), identified);
    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());

    // A picture of another program than the editor's: greyed too.
    peer().editor()->AppendText("4000\n");
    canvas.GetEventHandler()->ProcessEvent(rightClick);
    EXPECT_FALSE(enabled);
}
