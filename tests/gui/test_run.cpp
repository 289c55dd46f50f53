// Runs on the in-process simulated generator: what the window shows, and how Run, Stop, Pause,
// Hold and Skip act on a running program.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/toolbar.h>

#include <string>
#include <vector>

#include "FrameFixture.h"
#include "window/CommandIds.h"

using Label = DisplayTarget::Label;

namespace {

const char* const longProgram = "dwell 60000\nbackfreq b 5 50\n1000\n2000\n";
// The 0-based line of "1000" in longProgram.
const int playedLine = 2;

const wxString statusCaption = "Status          : ";
const wxString aFrequency = "Chan A frequency: ";

class RunTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        startGenerator();
    }

    // Starts `program` and waits until its first frequency plays.
    void startLongRun() {
        openFrame();
        peer().editor()->SetValue(longProgram);
        // As if loaded from a file: closing asks nothing about unsaved changes.
        peer().editor()->DiscardEdits();
        command(ID_Run);
        ASSERT_TRUE(waitForLabel(Label::chAFreq, aFrequency + "1000.00 HZ"))
            << peer().errorLabel()->GetLabelText();
    }

    bool waitForStatus(const wxString& value) {
        return waitForLabel(Label::status, statusCaption + value);
    }

    // The engine has let go of the link once it wrote the resting sequence, but its bytes may
    // still be on their way through the pseudo-terminal: wait until the last four commands the
    // generator decoded are that sequence (reset frame first, offset last).
    bool waitForRestingSequence(int timeoutMs = 10000) {
        auto restingSequenceArrived = [this] {
            std::vector<sim::Command> sent =
                sim::decodeAll(generator->received(), sim::Model{1, 1, 0});
            return sent.size() >= 4 && sent[sent.size() - 4].kind == sim::Command::Kind::reset &&
                   sent.back().kind == sim::Command::Kind::offset;
        };
        return pumpUntil(restingSequenceArrived, timeoutMs);
    }
};

}  // namespace

TEST_F(RunTest, RunShowsStatusBothFrequenciesAndHighlightsThePlayedLine) {
    startLongRun();
    EXPECT_TRUE(waitForStatus("running"));
    EXPECT_TRUE(waitForLabel(Label::chBFreq, "Chan B frequency: 5.00 HZ"));
    EXPECT_TRUE(peer().running());
    EXPECT_FALSE(peer().editor()->IsEditable());
    EXPECT_EQ(peer().notebook()->GetSelection(), 0);
    // Labels and the editor reach the window in merged batches: wait for the mark too. The
    // line is marked, not selected.
    EXPECT_TRUE(pumpUntil([this] { return peer().editor()->playedLine() == playedLine; }));
    EXPECT_EQ(peer().editor()->GetSelectedText(), "");
    EXPECT_TRUE(dialogs.messages.empty());

    command(ID_Stop);
    EXPECT_TRUE(waitForRunEnd());
    EXPECT_TRUE(waitForStatus("stopped"));
    EXPECT_FALSE(peer().running());
    EXPECT_EQ(peer().editor()->playedLine(), -1);
    EXPECT_EQ(peer().editor()->GetSelectedText(), "");
    EXPECT_EQ(labelText(Label::chAFreq), aFrequency);
}

TEST_F(RunTest, HighlightIsExactAfterTextBeyondAscii) {
    openFrame();
    peer().editor()->SetValue(wxString::FromUTF8("# \xc3\xa9t\xc3\xa9\ndwell 60000\n1000\n"));
    command(ID_Run);
    ASSERT_TRUE(waitForLabel(Label::chAFreq, aFrequency + "1000.00 HZ"));
    EXPECT_TRUE(pumpUntil([this] { return peer().editor()->playedLine() == 2; }));
}

TEST_F(RunTest, FaultyProgramShowsTheReportOnTheErrorPageAndEndsTheRun) {
    struct Case {
        const char* program;
        const char* report;
    };
    const Case cases[] = {
        {"1000\nDwell 10q  # wait\n", "ERROR: dwell:syntax error\nnear line 2:\n   dwell 10q  "},
        // Refused by the run's start check, after the check pass found nothing.
        {"dwell 1\nlabel a\nprint x\ngoto a\n",
         "ERROR: goto:endless loop without a wait\nnear line 4:\n   goto a"},
    };
    openFrame();
    for (const Case& c : cases) {
        peer().notebook()->SetSelection(0);
        peer().editor()->SetValue(c.program);
        command(ID_Run);
        EXPECT_TRUE(pumpUntil([this] { return peer().notebook()->GetSelection() == 1; }))
            << c.program;
        EXPECT_TRUE(waitForRunEnd()) << c.program;
        EXPECT_EQ(peer().errorLabel()->GetLabelText(), c.report);
        EXPECT_FALSE(peer().running());
        EXPECT_TRUE(peer().editor()->IsEditable());
    }
}

// The run clears its report with a blank; the page says so in words, as at start.
TEST_F(RunTest, ACleanRunAfterAFaultyOneLeavesNoErrorsOnTheErrorPage) {
    openFrame();
    peer().editor()->SetValue("1000\nDwell 10q\n");
    command(ID_Run);
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(
        pumpUntil([this] { return peer().errorLabel()->GetLabelText().StartsWith("ERROR"); }));
    peer().editor()->SetValue("dwell 60000\n1000\n");
    command(ID_Run);
    ASSERT_TRUE(waitForLabel(Label::chAFreq, aFrequency + "1000.00 HZ"));
    EXPECT_TRUE(pumpUntil([this] { return peer().errorLabel()->GetLabelText() == "No errors"; }))
        << peer().errorLabel()->GetLabelText();
    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
}

TEST_F(RunTest, StopEndsTheRunWithTheRestingSequence) {
    startLongRun();
    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_TRUE(waitForRestingSequence());
}

TEST_F(RunTest, HoldShowsHoldThenRunningAndRefusesPause) {
    startLongRun();
    command(ID_Hold);
    EXPECT_TRUE(waitForStatus("Hold"));
    command(ID_Pause);  // refused while held
    pumpFor(300);
    EXPECT_EQ(labelText(Label::status), statusCaption + "Hold");
    command(ID_Hold);
    EXPECT_TRUE(waitForStatus("Running"));
}

TEST_F(RunTest, PauseRefusesHoldAndRunResumes) {
    startLongRun();
    command(ID_Pause);
    ASSERT_TRUE(waitForStatus("Paused"));
    command(ID_Hold);  // refused while paused
    pumpFor(300);
    EXPECT_EQ(labelText(Label::status), statusCaption + "Paused");
    command(ID_Run);
    EXPECT_TRUE(waitForStatus("Running"));
}

TEST_F(RunTest, RunDuringARunStartsNoSecondEngine) {
    startLongRun();
    std::size_t identified = identificationRequests();
    command(ID_Run);
    pumpFor(300);
    EXPECT_EQ(identificationRequests(), identified);
    EXPECT_EQ(labelText(Label::chAFreq), aFrequency + "1000.00 HZ");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RunTest, SkipEndsTheCurrentFrequencyEvenWhenHeld) {
    startLongRun();
    command(ID_Hold);
    ASSERT_TRUE(waitForStatus("Hold"));
    command(ID_Skip);
    EXPECT_TRUE(waitForLabel(Label::chAFreq, aFrequency + "2000.00 HZ"));
    EXPECT_TRUE(pumpUntil([this] { return peer().editor()->playedLine() == playedLine + 1; }));
}

// A click on a tool arrives as the menu command of the tool's identifier.
TEST_F(RunTest, ToolsActLikeTheirMenuItems) {
    openFrame();
    peer().editor()->SetValue(longProgram);
    wxToolBar* bar = frame->GetToolBar();
    ASSERT_NE(bar, nullptr);
    auto click = [bar](int id) { bar->OnLeftClick(id, false); };
    click(ID_Run);
    ASSERT_TRUE(waitForLabel(Label::chAFreq, aFrequency + "1000.00 HZ"));
    click(ID_Pause);
    EXPECT_TRUE(waitForStatus("Paused"));
    click(ID_Pause);
    EXPECT_TRUE(waitForStatus("Running"));
    click(ID_Hold);
    EXPECT_TRUE(waitForStatus("Hold"));
    click(ID_Skip);
    EXPECT_TRUE(waitForLabel(Label::chAFreq, aFrequency + "2000.00 HZ"));
    click(ID_Stop);
    EXPECT_TRUE(waitForRunEnd());
    EXPECT_TRUE(waitForStatus("stopped"));
}

TEST_F(RunTest, ControlsWithoutARunDoNothing) {
    openFrame();
    for (int id : {ID_Stop, ID_Pause, ID_Hold, ID_Skip}) command(id);
    pumpFor(100);
    EXPECT_EQ(labelText(Label::status), "Status          :");
    EXPECT_FALSE(peer().running());
    EXPECT_TRUE(generator->received().empty());
}

TEST_F(RunTest, SilentGeneratorWarnsOnceAndTheRunGoesOn) {
    startGenerator(true);
    openFrame();
    peer().editor()->SetValue("dwell 0.4\n1000\n");
    command(ID_Run);
    // The identification runs off the window's thread: Run returns before the generator's
    // answer, which a silent generator makes wait for its whole time-out, and the box comes
    // when it has failed.
    EXPECT_TRUE(dialogs.messages.empty()) << "the window waited for the generator";
    EXPECT_TRUE(peer().running());
    ASSERT_TRUE(pumpUntil([this] { return !dialogs.messages.empty(); }));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Communication error");
    EXPECT_EQ(dialogs.messages[0].style, wxOK | wxCANCEL | wxICON_INFORMATION);
    EXPECT_EQ(dialogs.messages[0].labels.ok, "&Play without a generator");
    EXPECT_EQ(dialogs.messages[0].labels.cancel, "&Cancel");
    // The fixed text, then the port and the system's reason.
    EXPECT_EQ(dialogs.messages[0].text,
              "Can't communicate with generator\nPlease make sure that:\n\n"
              "-Power is connected to the generator\n"
              "-Power switch on the generator is turned on\n"
              "-The generator is connected to a serial port on the computer            \n"
              "-The correct port is defined in Properties in the File menu\n     \n" +
                  peer().link().port() + ": no answer");
    EXPECT_TRUE(waitForRunEnd());
    EXPECT_TRUE(waitForStatus("stopped"));
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// Stop while the generator is still being identified: no box, no run, nothing but the
// identification on the line, and the editor takes typing again.
TEST_F(RunTest, StopWhileTheGeneratorIsBeingIdentifiedStartsNoRun) {
    startGenerator(true);
    openFrame();
    peer().editor()->SetValue(longProgram);
    command(ID_Run);
    ASSERT_FALSE(peer().editor()->IsEditable());
    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(peer().running());
    for (const sim::Command& cmd : sim::decodeAll(generator->received(), sim::Model{1, 1, 0}))
        EXPECT_TRUE(cmd.kind == sim::Command::Kind::reset ||
                    cmd.kind == sim::Command::Kind::identify)
            << static_cast<int>(cmd.kind);
    // Run again: it starts as ever.
    command(ID_Run);
    EXPECT_FALSE(peer().editor()->IsEditable());
    EXPECT_TRUE(peer().running());
}

TEST_F(RunTest, SecondRunAfterTheFirstEndedStartsAgain) {
    openFrame();
    peer().editor()->SetValue("dwell 0.4\n1000\n");
    command(ID_Run);
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(waitForStatus("stopped"));
    peer().editor()->SetValue(longProgram);
    command(ID_Run);
    EXPECT_TRUE(waitForLabel(Label::chAFreq, aFrequency + "1000.00 HZ"));
    EXPECT_FALSE(peer().editor()->IsEditable());
}

// A quit that nobody can answer (a signal) asks nothing and still rests the generator.
TEST_F(RunTest, QuittingWithoutAskingDuringARunLetsTheRestingSequenceReachTheGenerator) {
    startLongRun();
    frame->endWithoutAsking();
    EXPECT_TRUE(pumpUntil([this] { return !frame; }, 30000));
    EXPECT_EQ(dialogs.stopRunQuestions, 0);
    EXPECT_TRUE(waitForRestingSequence());
}

// The close box and Exit ask first; kept, the run plays on; let go, the generator rests.
TEST_F(RunTest, ClosingDuringARunAsksFirstAndTheRestingSequenceStillGoesOut) {
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "close box" : "Exit");
        startLongRun();
        const auto closeAsTheUserDoes = [this, closeBox] {
            if (closeBox)
                frame->Close();
            else
                command(ID_Quit);
        };
        dialogs.answerStopRun(false);
        closeAsTheUserDoes();
        EXPECT_EQ(dialogs.stopRunQuestions, 1);
        pumpFor(300);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(peer().running());
        EXPECT_EQ(labelText(Label::chAFreq), aFrequency + "1000.00 HZ");

        dialogs.answerStopRun(true);
        closeAsTheUserDoes();
        EXPECT_EQ(dialogs.stopRunQuestions, 2);
        EXPECT_TRUE(pumpUntil([this] { return !frame; }, 30000));
        EXPECT_TRUE(waitForRestingSequence());
        dialogs.stopRunQuestions = 0;
        generator->clearReceived();
    }
}

TEST_F(RunTest, ClosingWithoutARunAsksNothingAboutRuns) {
    openFrame();
    frame->Close();
    EXPECT_TRUE(pumpUntil([this] { return !frame; }));
    EXPECT_EQ(dialogs.stopRunQuestions, 0);
}

// What cannot act is greyed, in the menu and on the tool bar; Pause and Hold show when they
// are on. Properties during a run used to do nothing without a word.
TEST_F(RunTest, CommandsThatCannotActAreGreyedAndPauseAndHoldShowTheirState) {
    openFrame();
    wxMenuBar* menus = frame->GetMenuBar();
    wxToolBar* tools = frame->GetToolBar();
    // Per command: E enabled, - greyed, C checked (and enabled), in menu and tool bar alike.
    auto states = [&](const std::vector<int>& ids) {
        frame->UpdateWindowUI();
        std::string seen;
        for (int id : ids) {
            const bool enabled = menus->IsEnabled(id);
            const bool checked = menus->FindItem(id)->IsCheckable() && menus->IsChecked(id);
            seen += !enabled ? '-' : checked ? 'C' : 'E';
            if (tools->FindById(id) == nullptr) continue;
            EXPECT_EQ(tools->GetToolEnabled(id), enabled) << "tool " << id;
            EXPECT_EQ(tools->GetToolState(id), checked) << "tool " << id;
        }
        return seen;
    };
    const std::vector<int> all = {ID_Run, ID_Stop, ID_Pause,  ID_Hold,      ID_Skip,
                                  ID_New, ID_Open, ID_Recent, ID_Properties};
    EXPECT_EQ(states(all), "E----EEEE");

    peer().editor()->SetValue(longProgram);
    peer().editor()->DiscardEdits();
    command(ID_Run);
    ASSERT_TRUE(waitForLabel(Label::chAFreq, aFrequency + "1000.00 HZ"));
    EXPECT_EQ(states(all), "-EEEE----");
    command(ID_Pause);
    ASSERT_TRUE(waitForStatus("Paused"));
    EXPECT_EQ(states(all), "EEC-E----");
    command(ID_Pause);
    ASSERT_TRUE(waitForStatus("Running"));  // the engine's word on resuming, before Hold's
    command(ID_Hold);
    ASSERT_TRUE(waitForStatus("Hold"));
    EXPECT_EQ(states(all), "-E-CE----");

    // Their keys may still come: they change nothing during the run.
    command(ID_New);
    command(ID_Properties);
    EXPECT_EQ(peer().editor()->GetValue(), longProgram);
    EXPECT_TRUE(dialogs.portRequests.empty());

    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(states(all), "E----EEEE");
}

// The generator is unplugged during a run: the run ends at once, the error page and the status
// say why, and Run works again once the generator is back on the same port.
TEST_F(RunTest, LostGeneratorEndsTheRunWithItsReasonAndRunWorksAgainWhenItIsBack) {
    const std::string port = dataDir.ToStdString() + "/generator";
    ASSERT_EQ(generator->link(port), sim::Generator::LinkResult::made) << generator->error();
    writeSettings({{"port", port}});
    startLongRun();

    generator->hangUpNow();
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_TRUE(waitForStatus("stopped: generator lost"));
    EXPECT_TRUE(pumpUntil([this] { return peer().statusBarText(0) == "generator lost"; }))
        << peer().statusBarText(0);
    EXPECT_EQ(peer().timelinePage()->runEndText(), "generator lost");
    const wxString report = peer().errorLabel()->GetLabelText();
    EXPECT_TRUE(report.Contains(port) && report.Contains("hung up")) << report;
    EXPECT_TRUE(report.Contains("while playing line 3:\n   1000")) << report;
    EXPECT_EQ(peer().notebook()->GetSelection(), DisplayTarget::errorPage);
    // The port field no longer names the generator that went away.
    EXPECT_EQ(peer().statusBarText(2), wxString(port) + ": generator lost");

    ASSERT_TRUE(generator->start()) << generator->error();
    ASSERT_EQ(generator->link(port), sim::Generator::LinkResult::made) << generator->error();
    generator->clearReceived();  // the old line's last command may have been cut short
    command(ID_Run);
    EXPECT_TRUE(waitForLabel(Label::chAFreq, aFrequency + "1000.00 HZ"))
        << peer().errorLabel()->GetLabelText();
    // The report the run clears gives way to the generator's labels; the port names it again.
    EXPECT_EQ(peer().notebook()->GetSelection(), DisplayTarget::generatorPage);
    ASSERT_TRUE(peer().link().lastIdentified().has_value());
    EXPECT_EQ(peer().statusBarText(2),
              wxString(port) + ": " + wxString::FromUTF8(peer().link().lastIdentified()->name));
    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_TRUE(waitForRestingSequence()) << sim::hex(generator->received());
}

// OK plays to nowhere, and the status bar says so; Cancel starts no run at all.
TEST_F(RunTest, TheCommunicationBoxsCancelStartsNoRun) {
    startGenerator(true);
    openFrame();
    peer().editor()->SetValue(longProgram);
    dialogs.answerOkCancel(true);
    command(ID_Run);
    ASSERT_TRUE(
        pumpUntil([this] { return labelText(Label::status) == statusCaption + "running"; }));
    EXPECT_EQ(peer().statusBarText(2),
              peer().link().port() + ": not connected: playing without a generator");
    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(peer().statusBarText(2), peer().link().port() + ": no generator answered");

    generator->clearReceived();
    dialogs.messages.clear();
    dialogs.answerOkCancel(false);
    command(ID_Run);
    ASSERT_TRUE(pumpUntil([this] { return !dialogs.messages.empty(); }));
    EXPECT_TRUE(pumpUntil([this] { return !peer().running(); }));
    EXPECT_TRUE(peer().editor()->IsEditable());
    EXPECT_FALSE(peer().run().engineActive());
    for (const sim::Command& cmd : sim::decodeAll(generator->received(), sim::Model{1, 1, 0}))
        EXPECT_TRUE(cmd.kind == sim::Command::Kind::reset ||
                    cmd.kind == sim::Command::Kind::identify)
            << static_cast<int>(cmd.kind);
    EXPECT_EQ(labelText(Label::status), statusCaption + "stopped");
}

TEST_F(RunTest, TheStatusBarNamesThePortAndTheModelThatAnswered) {
    openFrame();
    EXPECT_EQ(peer().statusBarText(2), peer().link().port());
    peer().editor()->SetValue("dwell 0.2\n1000\n");
    command(ID_Run);
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_EQ(
        peer().statusBarText(2),
        peer().link().port() + ": " + wxString::FromUTF8(peer().link().lastIdentified()->name));
    EXPECT_FALSE(wxString::FromUTF8(peer().link().lastIdentified()->name).empty());
}

// The played line is kept in view in a window of the default size; the cursor stays where the
// user left it, during the run and after it.
TEST_F(RunTest, ThePlayedLineStaysInViewAndTheCursorStaysTheUsers) {
    openFrame();
    wxString program = "dwell 60000\n";
    for (int line = 1; line < 60; ++line) program << "# line " << line << "\n";
    program << "1000\n2000\n";
    const int firstPlayed = 60;
    peer().editor()->SetValue(program);
    peer().editor()->DiscardEdits();
    ProgramEditor& editor = *peer().editor();
    editor.GotoPos(editor.PositionFromLine(3) + 2);
    const int caret = editor.GetCurrentPos();
    auto inView = [&editor](int line) {
        const int first = editor.GetFirstVisibleLine();
        return line >= first && line < first + editor.LinesOnScreen();
    };
    ASSERT_FALSE(inView(firstPlayed));
    command(ID_Run);
    ASSERT_TRUE(pumpUntil([&] { return editor.playedLine() == firstPlayed; }));
    EXPECT_TRUE(inView(firstPlayed)) << editor.GetFirstVisibleLine();
    EXPECT_EQ(editor.GetCurrentPos(), caret);
    EXPECT_EQ(editor.GetSelectedText(), "");
    command(ID_Skip);
    ASSERT_TRUE(pumpUntil([&] { return editor.playedLine() == firstPlayed + 1; }));
    EXPECT_TRUE(inView(firstPlayed + 1));
    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_TRUE(pumpUntil([&] { return editor.IsEditable(); }));
    EXPECT_EQ(editor.GetCurrentPos(), caret);
    EXPECT_TRUE(inView(3));
}

// Scrolled by hand during a run, the view stays where the user put it while the run goes on.
TEST_F(RunTest, AViewScrolledByHandDuringARunStaysPut) {
    openFrame();
    wxString program = "dwell 60000\n";
    for (int line = 1; line < 60; ++line) program << "# line " << line << "\n";
    program << "1000\n2000\n";
    peer().editor()->SetValue(program);
    peer().editor()->DiscardEdits();
    ProgramEditor& editor = *peer().editor();
    command(ID_Run);
    ASSERT_TRUE(pumpUntil([&] { return editor.playedLine() == 60; }));
    ASSERT_GT(editor.GetFirstVisibleLine(), 0);
    // As the wheel or the scroll bar does it: the control reports the scroll afterwards.
    editor.ScrollToLine(0);
    ASSERT_TRUE(pumpUntil([&] { return !editor.followsPlayedLine(); }));
    command(ID_Skip);
    ASSERT_TRUE(pumpUntil([&] { return editor.playedLine() == 61; }));
    EXPECT_EQ(editor.GetFirstVisibleLine(), 0);
    command(ID_Stop);
    EXPECT_TRUE(waitForRunEnd());
}

// How a run ended shows in the status bar and on the Timeline page; the status label keeps
// its own text.
TEST_F(RunTest, TheEndOfARunSaysHowItEnded) {
    struct Case {
        const char* program;
        bool stop;
        const char* ending;
        const char* status;
    };
    const Case cases[] = {
        {"dwell 0.2\n1000\n", false, "finished", "stopped"},
        {longProgram, true, "stopped", "stopped"},
        {"dwell 0.2\n1000\nDwell 10q\n", false, "fault in line 3", ""},
    };
    openFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        peer().editor()->SetValue(c.program);
        command(ID_Run);
        if (c.stop) {
            ASSERT_TRUE(waitForLabel(Label::chAFreq, aFrequency + "1000.00 HZ"));
            EXPECT_EQ(peer().statusBarText(0), "");
            command(ID_Stop);
        }
        ASSERT_TRUE(waitForRunEnd());
        EXPECT_TRUE(pumpUntil([&] { return peer().statusBarText(0) == c.ending; }))
            << peer().statusBarText(0);
        EXPECT_EQ(peer().timelinePage()->runEndText(), c.ending);
        if (*c.status != '\0') {
            EXPECT_EQ(labelText(Label::status), statusCaption + c.status);
        }
    }
}

TEST_F(RunTest, TheOffsetLabelShowsWhatTheGeneratorReceived) {
    struct Case {
        const char* program;
        const char* label;
    };
    const Case cases[] = {
        {"offset 50\ndwell 60000\n1000\n", "Offset          : 50% (byte 63)"},
        {"offset 12.5\ndwell 60000\n1000\n", "Offset          : 12.5% (byte 111)"},
        {"__offset 100\ndwell 60000\n1000\n", "Offset          : byte 100"},
        {"dwell 60000\n1000\n", "Offset          : byte 0"},
    };
    openFrame();
    EXPECT_EQ(labelText(Label::offset), "Offset          :");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        peer().editor()->SetValue(c.program);
        command(ID_Run);
        ASSERT_TRUE(waitForLabel(Label::chAFreq, aFrequency + "1000.00 HZ"));
        EXPECT_TRUE(waitForLabel(Label::offset, c.label)) << labelText(Label::offset);
        command(ID_Stop);
        ASSERT_TRUE(waitForRunEnd());
        // The resting sequence's offset is the last the generator received.
        EXPECT_TRUE(waitForLabel(Label::offset, "Offset          : byte 0"));
    }
}
