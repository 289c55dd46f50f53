// The Timeline page in the window: the plot follows the editor's program, shows its exact time,
// follows a run with its cursor, finds a step's line and exports its picture.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/xml/xml.h>

#include "FrameFixture.h"
#include "timeline/TextWidth.h"
#include "timelineview/TimelineCanvas.h"
#include "timelineview/TimelineDrawing.h"
#include "window/CommandIds.h"

using Label = DisplayTarget::Label;

namespace {

// Two steps of 1.5 seconds give 2 x 1500 = 3000 ms. The total beside it must match the page's text
// to the letter, because the tests wait for equality.
const char* const threeSeconds = "dwell 1.5\n1000\n2000\n";
const char* const threeSecondsTotal = "exact time 0h0m3s (3000 ms)";
// Lines 2, 4 and 5 play a second each.
const char* const threeSteps = "dwell 1\n1000\n\n2000\n3000\n";
// Stops at the dry run's limit of steps: over a second of work.
const char* const slowToPlay = "dwell 0.001\nsweep 1 100000000 1\n";

// Drives the Timeline page the way a user would, through the editor's text, commands and mouse
// events sent to the canvas. The dry run behind the plot finishes some time after the text
// changes, so the tests pump events until the page shows the expected state instead of reading it
// straight away.
class TimelineTest : public FrameFixture {
  protected:
    // Both accessors dereference the open frame's page, so they may be used only after openFrame
    // and before closeFrame.
    TimelinePage& page() { return *peer().timelinePage(); }
    TimelineCanvas& canvas() { return page().canvas(); }

    // Types `program` as the user would (the check as one types follows) and waits until the
    // page shows `total`.
    bool typeAndWaitFor(const wxString& program, const wxString& total) {
        peer().editor()->SetValue(program);
        // The wait ends at once if the page already shows this total.
        return pumpUntil([&] { return page().totalText() == total; });
    }
    // The page's own label, as the user reads it.
    wxString totalLabel() {
        auto* label = dynamic_cast<wxStaticText*>(page().FindWindow("timelineTotal"));
        return label != nullptr ? label->GetLabelText() : wxString("(no label)");
    }
    // Adds the label's fixed, padded prefix, so callers pass the value alone. Capitals count: the
    // tests wait for "running" after Run or Resume starts a run, and for "Running" once a pause is
    // over.
    bool waitForStatus(const wxString& value) {
        return waitForLabel(Label::status, "Status          : " + value);
    }
    // A mouse event on the canvas at `x`, half way down.
    void mouse(wxEventType type, int x, bool leftDown = false, int wheel = 0) {
        // The event is built by hand and handed straight to the canvas, so its handlers have run
        // by the time this returns and the real pointer plays no part.
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, canvas().GetClientSize().y / 2));
        event.SetLeftDown(leftDown);
        event.m_wheelRotation = wheel;
        // With a delta of 120, a `wheel` of 120 is exactly one notch.
        event.m_wheelDelta = 120;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        event.SetEventObject(&canvas());
        canvas().ProcessWindowEvent(event);
    }
    void clickAt(std::int64_t ms) {
        const std::optional<double> x = canvas().xOf(ms);
        // Guards the dereference below. A failed ASSERT leaves only this helper, not the test that
        // called it.
        ASSERT_TRUE(x.has_value());
        // Adding 0.5 before the cut rounds to the nearest whole pixel. Press and release then
        // share that pixel, which makes it a click and not a drag.
        const int at = static_cast<int>(*x + 0.5);
        mouse(wxEVT_LEFT_DOWN, at, true);
        mouse(wxEVT_LEFT_UP, at);
    }
};

TEST_F(TimelineTest, IsTheThirdPageAndLeavesTheOthersAsTheyWere) {
    openFrame();
    wxNotebook* notebook = peer().notebook();
    ASSERT_EQ(notebook->GetPageCount(), 3u);
    EXPECT_EQ(notebook->GetPageText(0), "Generator output");
    EXPECT_EQ(notebook->GetPageText(1), "Error messages");
    EXPECT_EQ(notebook->GetPageText(2), "Timeline");
    EXPECT_EQ(notebook->GetPage(2), peer().timelinePage());
    EXPECT_EQ(notebook->GetSelection(), 0);
    EXPECT_EQ(page().totalText(), "");
}

TEST_F(TimelineTest, TypedProgramShowsItsExactTimeOnThePageAndInTheStatusBar) {
    openFrame();
    ASSERT_TRUE(typeAndWaitFor(threeSeconds, threeSecondsTotal));
    EXPECT_EQ(totalLabel(), threeSecondsTotal);
    // The status bar is waited for on its own, as it need not change in the same moment as the
    // page.
    EXPECT_TRUE(pumpUntil([this] { return peer().statusBarText(1) == threeSecondsTotal; }));
    ASSERT_NE(page().shownResult(), nullptr);
    EXPECT_EQ(page().shownResult()->totalMs, 3000);
    EXPECT_FALSE(canvas().stale());
    // The time display of the page "Generator output" is not touched by the page.
    EXPECT_EQ(labelText(Label::timeDisplay), "Time       total:             remaining:");
}

TEST_F(TimelineTest, PlotScalesToThePageAndRedrawsOnResize) {
    openFrame();
    ASSERT_TRUE(typeAndWaitFor(threeSeconds, threeSecondsTotal));
    peer().notebook()->SetSelection(2);
    // From the smallest window, whatever size the window opened at, to a large one.
    frame->SetSize(frame->GetMinSize());
    // The client area must have become narrower than the window's minimum, a plot must exist, and
    // that plot must fit the new width. The null check has to stand before the use of the plot.
    // Plot coordinates times scale() give pixels.
    ASSERT_TRUE(pumpUntil([this] {
        return canvas().GetClientSize().x < frame->GetMinSize().x && canvas().plot() != nullptr &&
               canvas().plot()->right * canvas().scale() <= canvas().GetClientSize().x;
    }));
    const double narrowRight = canvas().plot()->right * canvas().scale();
    frame->SetSize(wxSize(1000, 700));
    // Asks for over 100 pixels more than the narrow plot had, so a small shift from rounding
    // cannot pass for a new layout.
    ASSERT_TRUE(pumpUntil(
        [&] { return canvas().plot()->right * canvas().scale() > narrowRight + 100; }, 5000))
        << narrowRight << " then " << canvas().plot()->right << " in " << canvas().GetClientSize().x
        << ", window " << frame->GetSize().x;
    EXPECT_LE(canvas().plot()->right * canvas().scale(), canvas().GetClientSize().x);
    EXPECT_LE(canvas().plot()->bottom * canvas().scale(), canvas().GetClientSize().y);
}

// In the window of the default size the picture's text is the desktop's font size, and the
// plot keeps room for its steps.
TEST_F(TimelineTest, ThePictureIsReadableAtTheDefaultWindowSize) {
    openFrame();
    ASSERT_TRUE(typeAndWaitFor(threeSeconds, threeSecondsTotal));
    peer().notebook()->SetSelection(2);
    ASSERT_TRUE(pumpUntil([this] { return canvas().plot() != nullptr; }));
    const TimelinePlot& plot = *canvas().plot();
    EXPECT_GE(canvas().textPixels(), 9);
    EXPECT_EQ(plot.textPx, canvas().textPixels());
    // At a scale of 1 the plot's units are pixels, which is why the checks below compare its edges
    // with the client size without multiplying.
    EXPECT_EQ(canvas().scale(), 1.0);
    // The plot area must be at least two text lines high; with text of 9 pixels that is 18.
    EXPECT_GE(plot.bottom - plot.top, 2 * plot.textPx)
        << "canvas " << canvas().GetClientSize().y << " high";
    EXPECT_LE(plot.bottom, canvas().GetClientSize().y);
    EXPECT_LE(plot.right, canvas().GetClientSize().x);
}

// Pointing reads the moment, both channels and the line; the wheel zooms around the pointer,
// a drag pans without taking the editor's cursor, a double click shows the whole run again.
TEST_F(TimelineTest, HoverZoomAndPan) {
    openFrame();
    ASSERT_TRUE(typeAndWaitFor(threeSteps, "exact time 0h0m3s (3000 ms)"));
    peer().notebook()->SetSelection(2);
    frame->SetSize(wxSize(1000, 700));
    ASSERT_TRUE(pumpUntil([this] { return canvas().plot() != nullptr; }));
    // 1500 ms is the middle of the second step, which plays 2000 Hz from 1000 to 2000 ms. Mouse
    // events carry whole pixels, so the position is rounded.
    const int at1500 = static_cast<int>(*canvas().xOf(1500) + 0.5);

    mouse(wxEVT_MOTION, at1500);
    // Only the seconds are compared. Less than 1000 pixels share 3000 ms, so one pixel covers more
    // than 3 ms and the moment read may lie a little beside 1500.
    EXPECT_TRUE(canvas().readout().StartsWith("0:00:01.")) << canvas().readout();
    EXPECT_TRUE(canvas().readout().EndsWith("A 2000 Hz  B off  line 4")) << canvas().readout();

    // One notch forward zooms in: the window must shrink at both ends, inside 0 to 3000 ms, and
    // still hold 1500.
    mouse(wxEVT_MOUSEWHEEL, at1500, false, 120);
    const TimeWindow closer = canvas().shownWindow();
    EXPECT_GT(closer.fromMs, 0);
    EXPECT_LT(closer.toMs, 3000);
    EXPECT_LT(closer.fromMs, 1500);
    EXPECT_GT(closer.toMs, 1500);
    EXPECT_EQ(canvas().plot()->fromMs, closer.fromMs);
    // The moment under the pointer stays under it.
    EXPECT_NEAR(*canvas().xOf(1500), at1500, 2);

    ProgramEditor& editor = *peer().editor();
    const int caret = editor.GetCurrentPos();
    mouse(wxEVT_LEFT_DOWN, at1500, true);
    // The button is held during the motion, which makes it a drag and not the hover tested above.
    // Moving 100 pixels to the right brings earlier moments into view, so the window's start falls
    // while its length stays the same.
    mouse(wxEVT_MOTION, at1500 + 100, true);
    mouse(wxEVT_LEFT_UP, at1500 + 100);
    EXPECT_LT(canvas().shownWindow().fromMs, closer.fromMs) << "dragged right: earlier";
    EXPECT_EQ(canvas().shownWindow().toMs - canvas().shownWindow().fromMs,
              closer.toMs - closer.fromMs);
    EXPECT_EQ(editor.GetCurrentPos(), caret) << "a drag is no click";

    mouse(wxEVT_LEFT_DCLICK, at1500);
    // An end of 0 in the shown window stands for the whole run, not for an empty stretch; the plot
    // itself then goes from 0 to 3000 ms.
    EXPECT_EQ(canvas().shownWindow().toMs, 0);
    EXPECT_EQ(canvas().plot()->fromMs, 0);
    EXPECT_EQ(canvas().plot()->spanMs, 3000);
}

TEST_F(TimelineTest, AFaultyProgramLeavesTheLastPictureMarkedStale) {
    openFrame();
    ASSERT_TRUE(typeAndWaitFor(threeSeconds, threeSecondsTotal));
    // "10q" is not a number, so the third line is the fault and the program has no total.
    ASSERT_TRUE(typeAndWaitFor("dwell 1.5\n1000\ndwell 10q\n",
                               "exact time: none, the program has a fault"));
    EXPECT_TRUE(canvas().stale());
    // The result of the last good program is kept, still with 3000 ms; only the stale mark and the
    // total's text tell that it no longer belongs to the editor's program.
    ASSERT_NE(page().shownResult(), nullptr);
    EXPECT_EQ(page().shownResult()->totalMs, 3000);
    EXPECT_TRUE(pumpUntil(
        [this] { return peer().statusBarText(1) == "exact time: none, the program has a fault"; }));
    // Mended, the picture is the program's again.
    ASSERT_TRUE(typeAndWaitFor("dwell 2\n1000\n", "exact time 0h0m2s (2000 ms)"));
    EXPECT_FALSE(canvas().stale());
}

TEST_F(TimelineTest, AnEndlessProgramShowsEndless) {
    openFrame();
    // The goto jumps back to the label every time, so no sum is ever reached and the page says so
    // in place of a number.
    EXPECT_TRUE(typeAndWaitFor("label top\ndwell 1\n1000\ngoto top\n", "exact time: endless"));
    EXPECT_TRUE(pumpUntil([this] { return peer().statusBarText(1) == "exact time: endless"; }));
}

TEST_F(TimelineTest, TheRememberedProgramIsPlottedAtStartUp) {
    const wxString path = writeFile("start.frq", threeSeconds);
    writeSettings({{"port", "COM1"}, {"filename", "start.frq"}, {"dir", dataDir}, {"path", path}});
    openFrame();
    // Nothing is typed here: loading the remembered file must set off the dry run by itself.
    EXPECT_TRUE(pumpUntil([this] { return page().totalText() == threeSecondsTotal; }));
}

TEST_F(TimelineTest, AnOpenedFileIsPlotted) {
    openFrame();
    // The answer has to be queued before the command that asks for a file.
    dialogs.answerFile(writeFile("opened.frq", "dwell 4\n1000\n"));
    command(ID_Open);
    EXPECT_TRUE(pumpUntil([this] { return page().totalText() == "exact time 0h0m4s (4000 ms)"; }));
}

TEST_F(TimelineTest, ClickingAStepPutsTheEditorsCursorOnItsLine) {
    openFrame();
    ASSERT_TRUE(typeAndWaitFor(threeSteps, "exact time 0h0m3s (3000 ms)"));
    peer().notebook()->SetSelection(2);
    ASSERT_TRUE(pumpUntil([this] { return canvas().plot() != nullptr; }));
    ProgramEditor& editor = *peer().editor();
    struct Case {
        std::int64_t ms;
        int editorLine;  // 0-based
    };
    for (const Case& c : {Case{1500, 3}, Case{2500, 4}, Case{500, 1}}) {
        clickAt(c.ms);
        EXPECT_EQ(editor.GetCurrentLine(), c.editorLine) << c.ms;
        EXPECT_EQ(editor.GetCurrentPos(), editor.PositionFromLine(c.editorLine)) << c.ms;
    }
}

TEST_F(TimelineTest, ExportWritesAWellFormedSvgAndAPngThatLoads) {
    openFrame();
    ASSERT_TRUE(typeAndWaitFor(threeSeconds, threeSecondsTotal));

    // Through the page's button, as the user does.
    auto* button = dynamic_cast<wxButton*>(page().FindWindow("timelineExport"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsEnabled());
    // The name has no extension. The export adds .svg, the first kind in the wildcard, and the
    // file is looked for under that name below.
    dialogs.answerFile(dataDir + "/plot");
    // A command event travels from the button up through its parents, so a handler bound at either
    // place is reached. The id and the event object are set as in a real press.
    wxCommandEvent press(wxEVT_BUTTON, button->GetId());
    press.SetEventObject(button);
    button->ProcessWindowEvent(press);
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].wildcard,
              "SVG pictures (*.svg)|*.svg|PNG pictures (*.png)|*.png");
    wxXmlDocument svg;
    ASSERT_TRUE(svg.Load(dataDir + "/plot.svg"));
    EXPECT_EQ(svg.GetRoot()->GetName(), "svg");
    EXPECT_NE(readFile(dataDir + "/plot.svg").Find("exact time 0h0m3s (3000 ms)"), wxNOT_FOUND);

    dialogs.answerFile(dataDir + "/plot.png");
    // Here the name's own ending, .png, selects the other format.
    ASSERT_TRUE(page().exportPicture());
    // LoadFile needs a PNG handler, which is added only if none is registered yet. wxImage owns
    // the handler from then on, so it is not deleted here.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    wxImage png;
    ASSERT_TRUE(png.LoadFile(dataDir + "/plot.png", wxBITMAP_TYPE_PNG));
    EXPECT_GT(png.GetWidth(), 0);
    EXPECT_TRUE(dialogs.messages.empty());

    // Its own title, not the program's: the picture export used to ask "Save program file".
    dialogs.answerFile(dataDir + "/plot.png");
    // plot.png exists since the export above, so this time the user is asked before it is
    // replaced, and a no makes exportPicture return false. The single recorded caption also shows
    // that the first two exports, to new names, asked nothing.
    dialogs.answerReplace(false);
    EXPECT_FALSE(page().exportPicture());
    ASSERT_EQ(dialogs.replaceCaptions.size(), 1u);
    EXPECT_EQ(dialogs.replaceCaptions[0], "Export picture");
    EXPECT_EQ(dialogs.fileRequests.back().message, "Export the timeline picture: the whole run");
}

TEST_F(TimelineTest, AnExportThatFailsSaysWhereAndWhy) {
    openFrame();
    ASSERT_TRUE(typeAndWaitFor(threeSeconds, threeSecondsTotal));
    dialogs.answerFile(dataDir + "/no/such/dir/plot.svg");
    EXPECT_FALSE(page().exportPicture());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The same failure is told twice: in the box with the reason set apart by a blank line, and in
    // the status bar on one line.
    EXPECT_EQ(dialogs.messages[0].text,
              "Could not write " + dataDir + "/no/such/dir/plot.svg\n\nNo such file or directory");
    EXPECT_EQ(peer().statusBarText(0), "Timeline picture not written: " + dataDir +
                                           "/no/such/dir/plot.svg: No such file or directory");
    // An existing file is replaced only when the user agrees.
    const wxString existing = writeFile("kept.svg", "kept");
    dialogs.answerFile(existing);
    dialogs.answerReplace(false);
    EXPECT_FALSE(page().exportPicture());
    // A refused replacement must leave the old content as it was, not an emptied file.
    EXPECT_EQ(readFile(existing), "kept");
}

// The picture's file is offered under the program's name, shows what the page shows at its
// zoom, and the status bar says where it went.
TEST_F(TimelineTest, ExportOffersTheProgramsNameAndWritesTheStretchShown) {
    openFrame();
    frame->SetSize(wxSize(1000, 700));
    const wxString program = writeFile("demo.frq", threeSteps);
    dialogs.answerFile(program);
    command(ID_Open);
    ASSERT_TRUE(pumpUntil([this] { return page().totalText() == "exact time 0h0m3s (3000 ms)"; }));
    peer().notebook()->SetSelection(2);
    ASSERT_TRUE(pumpUntil([this] { return canvas().plot() != nullptr; }));

    struct Case {
        int notches;  // closer (or farther), around the middle, before the export
        const char* file;
        const char* question;
        const char* shows;  // the end of the caption's time line
    };
    // The zoom adds up from case to case in one window. Each notch closer keeps 0.8 of the
    // stretch: 3000 x 0.8 x 0.8 x 0.8 = 1536 ms, which around the middle at 1500 is 732 to 2268.
    // One notch back gives 1536 / 0.8 = 1920 ms, so 540 to 2460.
    const Case cases[] = {
        {0, "demo-timeline.svg", "Export the timeline picture: the whole run", "(3000 ms)"},
        {3, "closer.svg", "Export the timeline picture: 0:00:00.732 to 0:00:02.268, as shown",
         "; showing 0:00:00.732 to 0:00:02.268"},
        {-1, "closer.png", "Export the timeline picture: 0:00:00.540 to 0:00:02.460, as shown", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The number gives the repeats and its sign the direction; 0 leaves the whole run in view.
        for (int i = 0; i < std::abs(c.notches); ++i)
            canvas().act(c.notches > 0 ? TimelineKey::closer : TimelineKey::farther);
        const wxString path = dataDir + "/" + c.file;
        dialogs.answerFile(path);
        ASSERT_TRUE(page().exportPicture());
        // The offered name is built from the program's file, demo.frq, in each round, and not from
        // the name the last picture was saved under.
        EXPECT_EQ(dialogs.fileRequests.back().defaultFile, "demo-timeline.svg");
        EXPECT_EQ(dialogs.fileRequests.back().message, c.question);
        EXPECT_EQ(peer().statusBarText(0), "Timeline picture written to " + path);
        // Only an SVG has text that can be read back, so the PNG case ends here and its `shows` is
        // left empty.
        if (!path.EndsWith(".svg")) continue;
        wxXmlDocument svg;
        ASSERT_TRUE(svg.Load(path));
        wxString caption;
        // Looks among the root's direct children for the group with the id "caption" and joins its
        // texts, each closed by a newline.
        for (wxXmlNode* group = svg.GetRoot()->GetChildren(); group; group = group->GetNext())
            if (group->GetAttribute("id") == "caption")
                for (wxXmlNode* text = group->GetChildren(); text; text = text->GetNext())
                    caption += text->GetNodeContent() + "\n";
        // The newline ties the match to the end of a caption line: "(3000 ms)" would not be found
        // there if "; showing" came after it.
        EXPECT_NE(caption.Find(wxString(c.shows) + "\n"), wxNOT_FOUND) << caption;
    }
    // A program without a file offers a name of its own.
    command(ID_New);
    ASSERT_TRUE(typeAndWaitFor(threeSeconds, threeSecondsTotal));
    dialogs.answerFile(dataDir + "/new.svg");
    ASSERT_TRUE(page().exportPicture());
    EXPECT_EQ(dialogs.fileRequests.back().defaultFile, "timeline.svg");
}

// The labels the plot keeps apart are as wide as the desktop's font draws them, at most.
TEST_F(TimelineTest, TheWindowsLabelsAreNoWiderThanThePlotAllowsForThem) {
    openFrame();
    frame->SetSize(wxSize(1000, 700));
    wxString program = "dwell 1\n";
    for (int line = 0; line < 1200; ++line) program += wxString::Format("%d\n", 100 + line % 50);
    ASSERT_TRUE(typeAndWaitFor(program, "exact time 0h20m0s (1200000 ms)"));
    peer().notebook()->SetSelection(2);
    ASSERT_TRUE(pumpUntil([this] { return canvas().plot() != nullptr; }));
    const TimelinePlot& plot = *canvas().plot();
    // Without several marks the loop below could pass having measured little or nothing.
    ASSERT_GT(plot.lineMarks.size(), 3u);
    wxClientDC dc(&canvas());
    // The measuring must use the font made for this same plot and text size; widths in another
    // font would say nothing about the picture.
    dc.SetFont(timelineFont(plot, timelineLineMarkTextPx));
    for (const TimelinePlot::LineMark& mark : plot.lineMarks) {
        const wxString label = wxString::FromUTF8(lineMarkLabel(mark.line));
        // The difference of the two edges is the room the plot has set aside for this label.
        EXPECT_LE(dc.GetTextExtent(label).x, mark.labelRight - mark.labelLeft) << label;
    }
    dc.SetFont(timelineFont(plot, timelineAxisTextPx));
    for (const TimelinePlot::Tick& tick : plot.timeTicks) {
        const wxString label = wxString::FromUTF8(tick.label);
        // textWidthAtMost works from the text and the pixel size alone, without a device context,
        // so it has to be an upper bound for what the real font needs.
        EXPECT_LE(dc.GetTextExtent(label).x, textWidthAtMost(tick.label, plot.textPx)) << label;
    }
    for (const TimelinePlot::Tick& tick : plot.frequencyTicks) {
        const wxString label = wxString::FromUTF8(tick.label);
        EXPECT_LE(dc.GetTextExtent(label).x, textWidthAtMost(tick.label, plot.textPx)) << label;
    }
}

TEST_F(TimelineTest, ThePageSaysComputingWhileADryRunIsInFlight) {
    // FromUTF8 decodes the bytes the same way in every locale.
    const wxString computing = wxString::FromUTF8("computing\xe2\x80\xa6");
    openFrame();
    peer().editor()->SetValue(slowToPlay);
    // Waits until the dry run is really playing. Checked sooner, the label might still show the
    // state before it.
    ASSERT_TRUE(pumpUntil([this] { return page().dryRunPlaying(); }));
    EXPECT_EQ(page().totalLabelText(), computing);
    // The program keeps the dry run busy until its limit of steps, hence a far longer wait than
    // elsewhere. Once nothing is pending, the label must show the plain total again.
    ASSERT_TRUE(pumpUntil([this] { return !page().dryRunPending(); }, 30000));
    EXPECT_EQ(page().totalLabelText(), page().totalText());
    EXPECT_NE(page().totalLabelText(), computing);
}

TEST_F(TimelineTest, ClosingTheWindowWhileADryRunIsInFlightIsClean) {
    openFrame();
    peer().editor()->SetValue(slowToPlay);
    ASSERT_TRUE(pumpUntil([this] { return page().dryRunPlaying(); }));
    // The dry run has over a second of work and has only just been seen playing, so the window
    // closes in the middle of it. Afterwards `frame` must test false.
    closeFrame();
    EXPECT_FALSE(frame);
}

// For tests that need a real run: the generator is started in SetUp, before any test body opens
// the frame and issues Run.
class TimelineRunTest : public TimelineTest {
  protected:
    void SetUp() override {
        TimelineTest::SetUp();
        startGenerator();
    }
};

TEST_F(TimelineRunTest, TheCursorFollowsTheRunAndStopsWhilePaused) {
    openFrame();
    // Two steps of 20 seconds keep the run going through all the checks, so it ends by Stop and
    // not by itself.
    ASSERT_TRUE(typeAndWaitFor("dwell 20\n1000\n2000\n", "exact time 0h0m40s (40000 ms)"));
    // Clears the editor's modified mark, so Run starts from a program without unsaved changes.
    peer().editor()->DiscardEdits();
    command(ID_Run);
    peer().notebook()->SetSelection(2);
    ASSERT_TRUE(waitForStatus("running"));
    ASSERT_TRUE(pumpUntil([this] { return canvas().cursorX().has_value(); }));
    const double first = *canvas().cursorX();
    EXPECT_TRUE(pumpUntil([&] { return canvas().cursorX().value_or(0) > first; }));
    // The text is cut after the tens digit, so 39 down to 30 seconds left all match, and the check
    // does not hang on the second at which it is made.
    EXPECT_TRUE(pumpUntil([this] {
        return page().timeLeftText().StartsWith("exact time left 0h0m3") &&
               peer().statusBarText(1).StartsWith("exact time left 0h0m3");
    }));

    command(ID_Pause);
    ASSERT_TRUE(waitForStatus("Paused"));
    // The position stands still, and the cursor has been drawn there.
    ASSERT_TRUE(pumpUntil(
        [this] { return !page().cursorMoving() && page().cursorAtMs() == page().programMs(); }));
    const double paused = *canvas().cursorX();
    // Events go on being handled for 500 ms, 1/80 of the 40000 ms run, which gives a cursor that
    // had not stopped time to move.
    pumpFor(500);
    // A lost cursor yields -1 and fails the comparison, where a dereference would be undefined.
    EXPECT_EQ(canvas().cursorX().value_or(-1), paused);

    command(ID_Run);  // resumes
    EXPECT_TRUE(pumpUntil([&] { return canvas().cursorX().value_or(0) > paused; }));

    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
    // The page may stop following a little after the run has ended, so that is waited for first;
    // the cursor and the time left must then be gone, and the status bar must return to the total.
    EXPECT_TRUE(pumpUntil([this] { return !page().following(); }));
    EXPECT_FALSE(canvas().cursorX().has_value());
    EXPECT_EQ(page().timeLeftText(), "");
    EXPECT_TRUE(
        pumpUntil([this] { return peer().statusBarText(1) == "exact time 0h0m40s (40000 ms)"; }));
}

// The Time label and the status bar read one position and one exact time: paused inside a step
// and held past a step's end, both show the same time left.
TEST_F(TimelineRunTest, TheTimeLabelAndTheStatusBarAgreeWhilePausedAndHeld) {
    openFrame();
    ASSERT_TRUE(typeAndWaitFor("dwell 1\n1000\ndwell 20\n2000\n", "exact time 0h0m21s (21000 ms)"));
    peer().editor()->DiscardEdits();
    const auto labelLeft = [this] {
        const wxString text = labelText(Label::timeDisplay);
        const int at = text.Find("remaining:");
        // "remaining:" has 10 characters, so the text from at + 10 on is the time alone.
        // Trim(false) strips the blanks on its left, Trim() those on its right.
        return at == wxNOT_FOUND ? wxString() : text.Mid(at + 10).Trim(false).Trim();
    };
    const auto barLeft = [this] {
        const wxString text = peer().statusBarText(1);
        // "exact time left " has 16 characters with its last blank; what follows is the bare time,
        // comparable with the label's.
        return text.StartsWith("exact time left ") ? text.Mid(16) : wxString();
    };
    // The bar's text must not be empty, since two missing times would otherwise count as equal.
    const auto agree = [&] { return !barLeft().empty() && labelLeft() == barLeft(); };
    command(ID_Run);
    ASSERT_TRUE(waitForStatus("running"));
    command(ID_Pause);
    ASSERT_TRUE(waitForStatus("Paused"));
    ASSERT_TRUE(pumpUntil(
        [this] { return !page().cursorMoving() && page().cursorAtMs() == page().programMs(); }));
    EXPECT_TRUE(pumpUntil(agree)) << labelLeft() << " / " << barLeft();

    command(ID_Run);  // resumes
    ASSERT_TRUE(waitForStatus("Running"));
    // Hold keeps the run in its first step beyond the end of that step, so the position stops at
    // 1000 ms. Of 21000 ms that leaves 20000, the 0h0m20s expected below.
    command(ID_Hold);
    ASSERT_TRUE(waitForStatus("Hold"));
    ASSERT_TRUE(
        pumpUntil([this] { return page().cursorAtMs() == std::optional<std::int64_t>(1000); }));
    EXPECT_TRUE(pumpUntil([&] { return agree() && barLeft() == "0h0m20s"; }))
        << labelLeft() << " / " << barLeft();

    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
}

// One clock: the page's own time left, the status bar's and the Time label's read the same
// position and exact time, paused, after the pause is over, and after Resume of a stopped run.
TEST_F(TimelineRunTest, ThePagesTimeLeftIsTheStatusBarsAndTheTimeLabelsPausedAndResumed) {
    openFrame();
    // Resume goes on from the step a run ended in, once past the first.
    ASSERT_TRUE(
        typeAndWaitFor("dwell 0.5\n1000\ndwell 20\n2000\n", "exact time 0h0m20s (20500 ms)"));
    peer().editor()->DiscardEdits();
    peer().notebook()->SetSelection(2);
    const auto pageLeft = [this] {
        auto* label = dynamic_cast<wxStaticText*>(page().FindWindow("timelineTimeLeft"));
        return label != nullptr ? label->GetLabelText() : wxString("(no label)");
    };
    const auto labelLeft = [this] {
        const wxString text = labelText(Label::timeDisplay);
        const int at = text.Find("remaining:");
        return at == wxNOT_FOUND ? wxString() : text.Mid(at + 10).Trim(false).Trim();
    };
    const auto agree = [&] {
        // The required prefix rules out "(no label)" and the plain total that the bar shows when
        // nothing runs, so agreement counts only while a time left is shown.
        return pageLeft().StartsWith("exact time left ") && pageLeft() == peer().statusBarText(1) &&
               pageLeft() == "exact time left " + labelLeft();
    };
    // Paused, the three agree; once the pause is over, the time left moves on from there.
    const auto pauseAndCompare = [&](const char* when) {
        SCOPED_TRACE(when);
        // A position above 500 ms lies in the second step. Both rounds therefore pause there, and
        // Resume later has a step past the first to go on from.
        ASSERT_TRUE(pumpUntil(
            [this] { return page().cursorMoving() && page().programMs().value_or(0) > 500; }));
        command(ID_Pause);
        ASSERT_TRUE(waitForStatus("Paused"));
        ASSERT_TRUE(pumpUntil([this] {
            return !page().cursorMoving() && page().cursorAtMs() == page().programMs();
        }));
        EXPECT_TRUE(pumpUntil(agree))
            << pageLeft() << " / " << peer().statusBarText(1) << " / " << labelLeft();
        const wxString paused = pageLeft();
        command(ID_Run);  // the pause is over
        ASSERT_TRUE(waitForStatus("Running"));
        // Both conditions are tested in the same poll: the page's time must have moved on from the
        // paused one, with the other two showing the same new value.
        EXPECT_TRUE(pumpUntil([&] { return pageLeft() != paused && agree(); }))
            << paused << " then " << pageLeft() << " / " << peer().statusBarText(1) << " / "
            << labelLeft();
    };

    command(ID_Run);
    ASSERT_TRUE(waitForStatus("running"));
    // A failed ASSERT inside the lambda leaves only the lambda; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(pauseAndCompare("a run from the start"));
    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());

    // Resume takes the stopped run up again in its second step, so the wait for more than 500 ms
    // can be met once more. The status is "running", as for a new run.
    command(ID_Resume);
    ASSERT_TRUE(waitForStatus("running"));
    ASSERT_NO_FATAL_FAILURE(pauseAndCompare("a resumed run"));
    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
}

// The cursor and the time left follow every program, one that begins with a print too, and
// Skip moves them on to the next step.
TEST_F(TimelineRunTest, TheCursorFollowsAProgramThatBeginsWithAPrintAndFollowsSkip) {
    openFrame();
    // The print line takes no time, so the total is the two 20-second steps alone.
    ASSERT_TRUE(
        typeAndWaitFor("print hello\ndwell 20\n1000\n2000\n", "exact time 0h0m40s (40000 ms)"));
    peer().editor()->DiscardEdits();
    command(ID_Run);
    peer().notebook()->SetSelection(2);
    ASSERT_TRUE(pumpUntil([this] { return canvas().cursorX().has_value(); }));
    const double first = *canvas().cursorX();
    EXPECT_TRUE(pumpUntil([&] { return canvas().cursorX().value_or(0) > first; }));
    EXPECT_TRUE(pumpUntil([this] {
        return peer().statusBarText(1).StartsWith("exact time left 0h0m3");
    })) << peer().statusBarText(1);
    command(ID_Skip);
    // The second step begins at 20000 ms, so Skip must carry the position at least that far. The
    // time left then starts with 1 as its tens digit, for 19 down to 10 seconds.
    EXPECT_TRUE(pumpUntil([this] { return page().programMs().value_or(0) >= 20000; }));
    EXPECT_TRUE(pumpUntil([this] {
        return page().cursorAtMs().value_or(0) >= 20000 &&
               peer().statusBarText(1).StartsWith("exact time left 0h0m1");
    })) << peer().statusBarText(1);
    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_TRUE(
        pumpUntil([this] { return peer().statusBarText(1) == "exact time 0h0m40s (40000 ms)"; }));
}

TEST_F(TimelineRunTest, ARunPlotsTheIdentifiedGenerator) {
    openFrame();
    peer().editor()->SetValue("dwell 20\n1000\n");
    peer().editor()->DiscardEdits();
    command(ID_Run);
    // A result may be shown before the generator has been identified, or none at all. The wait
    // therefore tests for null first and then for the identified model, not merely for a result.
    ASSERT_TRUE(pumpUntil([this] {
        const DryRunResult* shown = page().shownResult();
        return shown != nullptr && shown->model.model == 1;
    }));
    const DryRunResult& shown = *page().shownResult();
    EXPECT_EQ(shown.model.crystal, 1);
    EXPECT_EQ(shown.model.clock, 0);
    command(ID_Stop);
    EXPECT_TRUE(waitForRunEnd());
}

TEST_F(TimelineRunTest, AClickDuringARunLeavesThePlayedLineAlone) {
    openFrame();
    ASSERT_TRUE(typeAndWaitFor(threeSteps, "exact time 0h0m3s (3000 ms)"));
    peer().editor()->DiscardEdits();
    command(ID_Run);
    peer().notebook()->SetSelection(2);
    ASSERT_TRUE(pumpUntil([this] { return peer().editor()->playedLine() == 1; }));
    ASSERT_TRUE(pumpUntil([this] { return canvas().plot() != nullptr; }));
    const int caret = peer().editor()->GetCurrentPos();
    clickAt(2500);
    EXPECT_EQ(peer().editor()->playedLine(), 1);
    EXPECT_EQ(peer().editor()->GetCurrentPos(), caret);
    command(ID_Stop);
    EXPECT_TRUE(waitForRunEnd());
}

}  // namespace
