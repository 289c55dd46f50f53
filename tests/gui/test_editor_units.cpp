// The editor's units that need no window: the colours in a desktop
// theme, Find and Replace, the error report read back, the merged display work and the check
// pass on a text.
#include <gtest/gtest.h>
#include <wx/fdrepdlg.h>
#include <wx/frame.h>
#include <wx/stc/stc.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "FrameFixture.h"
#include "editor/DryRunMarks.h"
#include "editor/EditorColours.h"
#include "editor/LineNoteMarks.h"
#include "editor/NoteSymbol.h"
#include "editor/ProgramCheck.h"
#include "editor/ProgramEditor.h"
#include "editor/ProgramSearch.h"
#include "look/ColourContrast.h"
#include "run/FaultReport.h"
#include "run/PendingDisplay.h"
#include "run/PlayedLineView.h"
#include "timeline/DryRun.h"
#include "timeline/TimelineText.h"

// Exercises the parts behind the program editor one at a time, mostly with tables of inputs and
// expected results. Text positions are byte offsets throughout, and the line numbers in faults and
// notes count from 1 while the editor's own lines count from 0. A program goes through dryRun, its
// result through lineNoteMarks or dryRunMarks together with the text now in the editor, and the
// marks that come out are what the editor tests set by hand. Tests that need a control build it in
// a hidden frame for each test, so what one test marks, scrolls or selects does not reach the
// next.
TEST(FaultReportTest, LineOffsetsFollowTheEnginesLineBreaks) {
    const std::string program = "a\nbb\r\nc\n\rd";
    const std::pair<unsigned, std::size_t> cases[] = {
        {1, 0},
        {2, 2},
        {3, 6},
        {4, 9},               // a carriage return after a line feed belongs to it
        {5, program.size()},  // beyond the text
    };
    for (const auto& [line, offset] : cases) EXPECT_EQ(engineLineOffset(program, line), offset);
}

// The cursor's line for Run from here: the inverse of the offsets above.
TEST(FaultReportTest, TheLineAtAnOffsetFollowsTheEnginesLineBreaks) {
    const std::string program = "a\nbb\r\nc\n\rd";
    const std::pair<std::size_t, unsigned> cases[] = {
        {0, 1}, {1, 1},   // the line feed ends its line
        {2, 2}, {4, 2},   // so does a carriage return before it
        {6, 3}, {8, 4},   // a carriage return after a line feed begins the next line's offset
        {9, 4}, {99, 4},  // beyond the text: the last line
    };
    for (const auto& [offset, line] : cases)
        EXPECT_EQ(engineLineAt(program, offset), line) << offset;
    for (unsigned line = 1; line <= 4; ++line)
        EXPECT_EQ(engineLineAt(program, engineLineOffset(program, line)), line);
}

TEST(ProgramCheckTest, ReportsTheFirstFaultWithItsLine) {
    ProgramCheckResult result = checkProgramText("1000\nbogus\n2000\nwave b sine\n");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.fault.line, 2u);
    EXPECT_EQ(result.fault.text, "bogus");
    // The report carries the fault's text, its line number counted from 1, and the source line
    // itself indented by three spaces.
    EXPECT_EQ(result.fault.report, "ERROR: bogus\nnear line 2:\n   bogus");

    result = checkProgramText("dwell 1\nsweep 100 200 10\n# done\n");
    EXPECT_TRUE(result.ok);
    // A result that is ok leaves the fault's text empty, so the text alone already tells the two
    // outcomes apart.
    EXPECT_EQ(result.fault.text, "");

    result = checkProgramText("dwell 1\n1000\nlabel spin\nprint spinning\ngoto spin\n");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.fault.line, 5u);
    EXPECT_EQ(result.fault.text, "goto:endless loop without a wait");
}

namespace {

using Step = PendingDisplay::Step;
using Kind = PendingDisplay::Step::Kind;
// An index into the labels of a batch, which hold one optional text for each label.
constexpr std::size_t statusLabel = 5;

// Flattens the steps into one string, so that a single comparison covers their kinds, values and
// order, and a failure prints the whole list.
std::string describe(const std::vector<Step>& steps) {
    std::string text;
    for (const Step& step : steps) {
        // Whatever is neither a page nor a selection is written as "edit", so a further kind would
        // need a branch of its own here to be told apart.
        const char* kind = step.kind == Kind::page        ? "page"
                           : step.kind == Kind::selection ? "select"
                                                          : "edit";
        // Both numbers are written for each kind; a step made with one value shows 0 as its
        // second, as in "page 1,0".
        text += std::string(kind) + " " + std::to_string(step.first) + "," +
                std::to_string(step.second) + "; ";
    }
    return text;
}

}  // namespace

TEST(PendingDisplayTest, KeepsTheLastTextOfEachLabelAndTheStepsInOrder) {
    PendingDisplay pending;
    pending.setLabel(statusLabel, "Status          : running");
    pending.addStep({Kind::page, 1});
    pending.setLabel(0, "Chan A frequency: 1000.00 HZ");
    pending.setLabel(statusLabel, "Status          : Hold");
    pending.addStep({Kind::editable, 0});
    pending.addStep({Kind::selection, 5, 8});
    pending.addStep({Kind::page, 0});
    pending.addStep({Kind::editable, 1});

    // take() hands over what was collected and leaves the object empty, which is why the batch is
    // kept in a variable and the second take() below finds nothing.
    PendingDisplay::Batch batch = pending.take();
    EXPECT_EQ(batch.labels[statusLabel], "Status          : Hold");
    EXPECT_EQ(batch.labels[0], "Chan A frequency: 1000.00 HZ");
    // A label that was not set since the last take has no value at all, which differs from an
    // empty text: the window can leave that label as it is.
    EXPECT_FALSE(batch.labels[1]);
    // Nothing merges here, because no two neighbouring steps are of the same kind. The two page
    // steps, 1 and later 0, both survive with the steps between them.
    EXPECT_EQ(describe(batch.steps), "page 1,0; edit 0,0; select 5,8; page 0,0; edit 1,0; ");
    EXPECT_TRUE(pending.take().empty());
}

// Merging looks at direct neighbours only, and editable steps are exempt from it.
TEST(PendingDisplayTest, AStepRightAfterOneOfItsKindReplacesIt) {
    PendingDisplay pending;
    pending.addStep({Kind::selection, 1, 2});
    pending.addStep({Kind::selection, 3, 4});
    pending.addStep({Kind::page, 1});
    pending.addStep({Kind::page, 0});
    pending.addStep({Kind::selection, 0, 0});
    pending.addStep({Kind::editable, 0});
    pending.addStep({Kind::editable, 1});
    // Selection 1,2 gives way to 3,4 and page 1 to page 0. Selection 0,0 stays apart from 3,4
    // because a page step lies between them, and the switch to read-only and back is kept as two
    // steps.
    EXPECT_EQ(describe(pending.take().steps),
              "select 3,4; page 0,0; select 0,0; edit 0,0; edit 1,0; ");
}

// The return value tells the caller whether to request a flush: true for the first work since the
// last take, false while a request is already outstanding. Label texts and steps share that one
// request.
TEST(PendingDisplayTest, AsksForOneFlushUntilTheWorkIsTaken) {
    PendingDisplay pending;
    EXPECT_TRUE(pending.setLabel(statusLabel, "a"));
    EXPECT_FALSE(pending.setLabel(statusLabel, "b"));
    EXPECT_FALSE(pending.addStep({Kind::page, 1}));
    // Taking the work rearms the request, so the next addition answers true again even though it
    // is a step and not a label.
    pending.take();
    EXPECT_TRUE(pending.addStep({Kind::page, 0}));
    EXPECT_FALSE(pending.setLabel(PendingDisplay::labelCount, "no such label"));
}

// One thread writes as the engine does, the other takes as the window does: whatever the
// interleaving, the window ends with the last text and sees the steps in call order.
TEST(PendingDisplayTest, ConcurrentWritesEndWithTheLastTextAndOrderedSteps) {
    PendingDisplay pending;
    constexpr int writes = 20000;
    // Atomic because the engine thread counts while the main thread runs; the final comparison
    // reads it after the join.
    std::atomic<int> flushesAsked{0};
    std::thread engine([&] {
        for (int i = 1; i <= writes; ++i) {
            if (pending.setLabel(statusLabel, std::to_string(i))) ++flushesAsked;
            // Adds 200 steps with the values 100, 200 and so on up to 20000. The remainder is
            // tested first, so addStep is not called for the other values of i.
            if (i % 100 == 0 && pending.addStep({Kind::editable, i})) ++flushesAsked;
        }
    });
    std::string lastText;
    long lastStep = 0;
    int batches = 0;
    bool ordered = true;
    // Plays the window's part: takes one batch and folds it into the last text and the last step
    // seen so far.
    auto drain = [&] {
        PendingDisplay::Batch batch = pending.take();
        // The loop below spins without waiting, so many takes find nothing. They must not be
        // counted, or the batches could not match the flush requests.
        if (batch.empty()) return;
        ++batches;
        // A batch may hold steps and no new text; the text from an earlier batch then stays the
        // last one.
        if (batch.labels[statusLabel]) lastText = *batch.labels[statusLabel];
        for (const Step& step : batch.steps) {
            // lastStep carries over from one batch to the next, so the order is checked across
            // batches as well as within one. The comparison is strict, so a step delivered twice
            // fails too.
            ordered = ordered && step.first > lastStep;
            lastStep = step.first;
        }
    };
    while (lastText != std::to_string(writes)) drain();
    // The loop ends once the text "20000" has arrived, but the engine adds step 20000 after
    // setting that text. Only after the join is it certain to be there, and the drain that follows
    // picks it up if it is still pending.
    engine.join();
    drain();
    EXPECT_EQ(lastText, std::to_string(writes));
    EXPECT_EQ(lastStep, writes);
    EXPECT_TRUE(ordered);
    // Every batch the window took was announced by exactly one request for a flush.
    EXPECT_EQ(batches, flushesAsked.load());
}

namespace {

// Pairs a palette with a name for the failure trace. The array of these is also read by position:
// later tests take themes[0] as the light theme and themes[1] as the dark one, so new themes
// belong after those two.
struct NamedPalette {
    const char* name;
    SystemPalette palette;
};

// Themes as desktops ship them: light, dark, both high-contrast ones, and a grey one.
const NamedPalette themes[] = {
    {"light",
     {wxColour(255, 255, 255), wxColour(0, 0, 0), wxColour(239, 239, 239), wxColour(0, 0, 0),
      wxColour(53, 132, 228), wxColour(255, 255, 255)}},
    {"dark",
     {wxColour(45, 45, 45), wxColour(238, 238, 236), wxColour(53, 53, 53), wxColour(238, 238, 236),
      wxColour(21, 83, 158), wxColour(255, 255, 255)}},
    {"high-contrast dark",
     {wxColour(0, 0, 0), wxColour(255, 255, 255), wxColour(0, 0, 0), wxColour(255, 255, 255),
      wxColour(255, 255, 0), wxColour(0, 0, 0)}},
    {"high-contrast light",
     {wxColour(255, 255, 255), wxColour(0, 0, 0), wxColour(255, 255, 255), wxColour(0, 0, 0),
      wxColour(0, 0, 128), wxColour(255, 255, 255)}},
    {"grey",
     {wxColour(128, 128, 128), wxColour(0, 0, 0), wxColour(110, 110, 110), wxColour(0, 0, 0),
      wxColour(40, 40, 40), wxColour(255, 255, 255)}},
};

// The contrast tests loop over this list, so a style missing here goes unchecked in each theme.
const ProgramStyle allStyles[] = {ProgramStyle::plain,  ProgramStyle::statement,
                                  ProgramStyle::number, ProgramStyle::label,
                                  ProgramStyle::text,   ProgramStyle::comment};

}  // namespace

TEST(ColourContrastTest, MeasuresAsTheGuidelinesDoAndMovesOnlyAsFarAsNeeded) {
    // The ratio is (lighter + 0.05) / (darker + 0.05) of the relative luminances: 1.05 / 0.05 = 21
    // for white against black, the largest value there is.
    EXPECT_NEAR(contrastRatio(*wxBLACK, *wxWHITE), 21.0, 1e-9);
    // Grey 119 has a luminance of about 0.184, which gives 1.05 / 0.234 = 4.48. It falls just
    // short of 4.5, so a wrong gamma curve or rounding would show here.
    EXPECT_NEAR(contrastRatio(wxColour(119, 119, 119), *wxWHITE), 4.48, 0.01);
    EXPECT_TRUE(isDark(wxColour(45, 45, 45)));
    EXPECT_FALSE(isDark(wxColour(239, 239, 239)));
    // Legible already: kept as it is.
    EXPECT_EQ(legibleOn(wxColour(0, 0, 160), *wxWHITE, 4.5), wxColour(0, 0, 160));
    // Dark blue on a dark background: lighter, and just enough.
    const wxColour lifted = legibleOn(wxColour(0, 0, 160), wxColour(45, 45, 45), 4.5);
    // The two colours start almost equally dark, with a ratio of about 1.01, so the text has to
    // move.
    EXPECT_GE(contrastRatio(lifted, wxColour(45, 45, 45)), 4.5);
    // White on this background would reach about 13.8, so the upper bound rules out a simple jump
    // to white and keeps the result near the ratio asked for.
    EXPECT_LT(contrastRatio(lifted, wxColour(45, 45, 45)), 7.0);
    EXPECT_GT(relativeLuminance(lifted), relativeLuminance(wxColour(0, 0, 160)));
}

// Today's editor was dark text on a white field whatever the theme, and black line numbers on
// the theme's margin: in a dark theme every text colour must read on every background it meets.
TEST(EditorColoursTest, EveryTextReadsOnItsBackgroundInEveryTheme) {
    for (const NamedPalette& theme : themes) {
        SCOPED_TRACE(theme.name);
        const EditorColours c = editorColours(theme.palette);
        // The text area and the margin take the theme's own colours unchanged; it is the colours
        // drawn on them that adapt.
        EXPECT_EQ(c.background, theme.palette.window);
        EXPECT_EQ(c.marginBackground, theme.palette.face);
        for (ProgramStyle style : allStyles) {
            SCOPED_TRACE(static_cast<int>(style));
            EXPECT_GE(contrastRatio(c.of(style), c.background), editorTextContrast);
            // The played line's background lies behind ordinary program text, so each style has to
            // read on it as well as on the normal background.
            EXPECT_GE(contrastRatio(c.of(style), c.playedBackground), editorTextContrast);
        }
        EXPECT_GE(contrastRatio(c.marginText, c.marginBackground), editorTextContrast);
        EXPECT_GE(contrastRatio(c.faultText, c.faultBackground), editorTextContrast);
        EXPECT_GE(contrastRatio(c.selectionText, c.selectionBackground), editorTextContrast);
        EXPECT_GE(contrastRatio(c.caret, c.background), editorTextContrast);
        // Signs and underlines are shapes and not letters, so they are held to the limit for marks
        // instead of the one for text.
        EXPECT_GE(contrastRatio(c.faultMark, c.marginBackground), editorMarkContrast);
        EXPECT_GE(contrastRatio(c.faultUnderline, c.background), editorMarkContrast);
        EXPECT_GE(contrastRatio(c.playedArrow, c.marginBackground), editorMarkContrast);
        EXPECT_GE(contrastRatio(c.noteText, c.noteBackground), editorTextContrast);
        EXPECT_GE(contrastRatio(c.noteMark, c.marginBackground), editorMarkContrast);
        // The glyph is drawn on the sign's own disc, so its background is noteMark and not the
        // margin, and as a letter it needs the contrast of text.
        EXPECT_GE(contrastRatio(c.noteGlyph, c.noteMark), editorTextContrast);
        // The played line, the fault and the notes stay told apart from the rest of the text,
        // and a note's sign from a fault's.
        EXPECT_NE(c.playedBackground, c.background);
        EXPECT_NE(c.faultBackground, c.background);
        EXPECT_NE(c.noteBackground, c.background);
        EXPECT_GE(colourDistance(c.noteMark, c.faultMark), distinctColours);
        // The played line is not mistaken for a selection.
        EXPECT_GE(colourDistance(c.playedBackground, c.selectionBackground), distinctColours);
    }
}

// firstLineToShow is a pure function of the played line, the view and the time since the user
// scrolled, so the rule can be tested without an editor.
TEST(PlayedLineViewTest, MovesTheViewOnlyWhenTheLineLeftItAndTheUserIsNotScrolling) {
    const EditorView tenOfHundred{20, 10, 100};  // lines 20 to 29 show
    struct Case {
        const char* what;
        int played;
        EditorView view;
        // Milliseconds since the user last scrolled; nullopt when there was no such scroll.
        std::optional<long> sinceUserScroll;
        // The line that should become the first one shown; nullopt means that the view stays where
        // it is.
        std::optional<int> top;
    };
    const Case cases[] = {
        {"in view", 25, tenOfHundred, std::nullopt, std::nullopt},
        {"first line of the view", 20, tenOfHundred, std::nullopt, std::nullopt},
        {"last line of the view", 29, tenOfHundred, std::nullopt, std::nullopt},
        {"just below", 30, tenOfHundred, std::nullopt, 27},
        {"above", 5, tenOfHundred, std::nullopt, 2},
        {"near the top", 1, tenOfHundred, std::nullopt, 0},
        {"near the end", 98, tenOfHundred, std::nullopt, 90},
        {"none played", -1, tenOfHundred, std::nullopt, std::nullopt},
        {"the user scrolled just now", 50, tenOfHundred, 0L, std::nullopt},
        {"the user scrolled a while ago", 50, tenOfHundred, userScrollHoldMs - 1, std::nullopt},
        {"the user scrolled long ago", 50, tenOfHundred, userScrollHoldMs, 47},
        {"a view of no lines", 3, EditorView{0, 0, 10}, std::nullopt, 3},
        {"a short text", 3, EditorView{0, 10, 4}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(firstLineToShow(c.played, c.view, c.sinceUserScroll), c.top);
    }
}

namespace {

// A program editor of its own, in a frame that is never shown, with `lines` lines of "1000"
// and the caret at `caretColumn` of `caretLine`.
class HiddenEditorTest : public ::testing::Test {
  protected:
    // Stores the numbers only; the controls are made in SetUp. The line and the column of the
    // caret count from 0.
    HiddenEditorTest(int lines, int caretLine, int caretColumn)
        : lines(lines), caretLine(caretLine), caretColumn(caretColumn) {}
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "editor", wxDefaultPosition, wxSize(400, 300));
        editor = new ProgramEditor(frame);
        // The frame is never shown, so the editor gets its size directly; the tests that count
        // visible lines depend on it having a real height.
        editor->SetSize(400, 300);
        wxString text;
        // Each line ends with a line feed, so the editor holds one more, empty line after the last
        // "1000".
        for (int line = 0; line < lines; ++line) text << "1000\n";
        editor->SetValue(text);
        editor->GotoPos(editor->PositionFromLine(caretLine) + caretColumn);
    }
    // Deleting the frame deletes the editor with it, as wxWidgets windows own their children; a
    // separate delete of the editor would free it twice.
    void TearDown() override { delete frame; }

    wxFrame* frame = nullptr;
    // Owned by the frame, so the pointer is valid only until TearDown.
    ProgramEditor* editor = nullptr;

  private:
    int lines;
    int caretLine;
    int caretColumn;
};

class PlayedLineTest : public HiddenEditorTest {
  protected:
    PlayedLineTest() : HiddenEditorTest(200, 2, 1) {}
    // markPlayedLine takes a position in the text and not a line number, hence the conversion.
    long lineStart(int line) const { return editor->PositionFromLine(line); }
    // Compares a text line directly with the first visible row. The two numbers agree as long as
    // no annotation box or wrapped line adds rows above, as in these tests; BoxInViewTest has to
    // convert.
    bool inView(int line) const {
        const int first = editor->GetFirstVisibleLine();
        return line >= first && line < first + editor->LinesOnScreen();
    }
};

}  // namespace

TEST_F(PlayedLineTest, TheMarkedLineComesIntoViewAndTheCursorStaysTheUsers) {
    ASSERT_GT(editor->LinesOnScreen(), 3);
    const int caret = editor->GetCurrentPos();
    // The jumps go down, up, to the last "1000" and back to the middle, so the view has to follow
    // in both directions and near the end.
    for (int line : {150, 5, 199, 60}) {
        SCOPED_TRACE(line);
        editor->markPlayedLine(lineStart(line));
        EXPECT_EQ(editor->playedLine(), line);
        EXPECT_TRUE(inView(line)) << editor->GetFirstVisibleLine();
        EXPECT_EQ(editor->GetCurrentPos(), caret);
        EXPECT_EQ(editor->GetSelectedText(), "");
        // MarkerGet returns one bit for each marker on the line; the mask keeps markers 0 and 1
        // and ignores others.
        EXPECT_EQ(editor->MarkerGet(line) & 0b11, 0b11) << "the background and the arrow";
    }
    editor->markPlayedLine(-1);
    EXPECT_EQ(editor->playedLine(), -1);
    EXPECT_EQ(editor->MarkerGet(60) & 0b11, 0);
}

TEST_F(PlayedLineTest, AViewTheUserScrolledStaysPut) {
    editor->markPlayedLine(lineStart(100));
    ASSERT_TRUE(inView(100));
    editor->SetFirstVisibleLine(0);
    editor->userScrolled();
    editor->markPlayedLine(lineStart(150));
    EXPECT_EQ(editor->GetFirstVisibleLine(), 0);
    EXPECT_EQ(editor->playedLine(), 150);
}

TEST(EditorColoursTest, ALightThemeKeepsTheProgramsOwnColours) {
    const EditorColours c = editorColours(themes[0].palette);
    // Dark blue on white has a contrast of about 13.9, so the adjustment for legibility has no
    // reason to touch it.
    EXPECT_EQ(c.of(ProgramStyle::statement), wxColour(0, 0, 160));
    EXPECT_EQ(c.of(ProgramStyle::comment), wxColour(0, 120, 0));
    EXPECT_EQ(c.of(ProgramStyle::plain), *wxBLACK);
}

TEST(EditorColoursTest, ADarkThemeGetsLightText) {
    const EditorColours c = editorColours(themes[1].palette);
    for (ProgramStyle style : allStyles)
        EXPECT_GT(relativeLuminance(c.of(style)), relativeLuminance(c.background))
            << static_cast<int>(style);
    // The theme's own text colour already reads on its window colour and is taken over unchanged.
    EXPECT_EQ(c.of(ProgramStyle::plain), themes[1].palette.windowText);
}

namespace {

// A styled editor of its own, in a frame that is never shown.
class SearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "search");
        // A plain styled text control is enough, because the search functions take the control as
        // an argument and need nothing from ProgramEditor.
        editor = new wxStyledTextCtrl(frame, wxID_ANY);
    }
    void TearDown() override { delete frame; }

    // The text with the selection in brackets.
    std::string shown() const {
        // The control counts positions in UTF-8 bytes, so the text is cut as UTF-8 too; cutting a
        // wxString by these numbers would go wrong after a character beyond ASCII.
        std::string text(editor->GetText().utf8_str());
        const int from = editor->GetSelectionStart();
        const int to = editor->GetSelectionEnd();
        return text.substr(0, from) + "[" + text.substr(from, to - from) + "]" + text.substr(to);
    }

    wxFrame* frame = nullptr;
    wxStyledTextCtrl* editor = nullptr;
};

}  // namespace

TEST_F(SearchTest, FindStartsAtTheSelectionWrapsAroundAndHonoursTheFlags) {
    struct Case {
        const char* text;
        int caret;
        const char* what;
        // The flags of the toolkit's find dialog. Without wxFR_DOWN the search goes upwards, so 0
        // means up, in either case and within words.
        int flags;
        bool found;
        const char* shown;
    };
    // From caret 1 the match at 0 is already behind, so the search finds "Dwell" at 13, or with
    // matching case wraps round to 0. Upwards from caret 3 the match at 0 would end at 5, past the
    // caret, so the search wraps to 13. For the whole word "100", the start of "1000" does not
    // count. A failed search and an empty search text leave the selection alone.
    const Case cases[] = {
        {"dwell 5\n1000\nDwell 7\n", 0, "dwell", wxFR_DOWN, true, "[dwell] 5\n1000\nDwell 7\n"},
        {"dwell 5\n1000\nDwell 7\n", 1, "dwell", wxFR_DOWN, true, "dwell 5\n1000\n[Dwell] 7\n"},
        {"dwell 5\n1000\nDwell 7\n", 1, "dwell", wxFR_DOWN | wxFR_MATCHCASE, true,
         "[dwell] 5\n1000\nDwell 7\n"},
        {"dwell 5\n1000\nDwell 7\n", 20, "dwell", 0, true, "dwell 5\n1000\n[Dwell] 7\n"},
        {"dwell 5\n1000\nDwell 7\n", 3, "dwell", 0, true, "dwell 5\n1000\n[Dwell] 7\n"},
        {"100 1000\n", 5, "100", wxFR_DOWN | wxFR_WHOLEWORD, true, "[100] 1000\n"},
        {"dwell 5\n", 0, "sweep", wxFR_DOWN, false, "[]dwell 5\n"},
        {"dwell 5\n", 0, "", wxFR_DOWN, false, "[]dwell 5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.what);
        editor->SetText(c.text);
        editor->SetSelection(c.caret, c.caret);
        EXPECT_EQ(findInEditor(*editor, c.what, c.flags), c.found);
        EXPECT_EQ(shown(), c.shown);
    }
}

TEST_F(SearchTest, ReplaceChangesTheFoundMatchThenSelectsTheNext) {
    editor->SetText("1000\n2000\n1000\n");
    editor->SetSelection(0, 0);
    ASSERT_TRUE(findInEditor(*editor, "1000", wxFR_DOWN));
    // The result tells whether another match was selected, not whether something was replaced: the
    // second call below changes the last "1000" and still returns false.
    EXPECT_TRUE(replaceInEditor(*editor, "1000", "1500", wxFR_DOWN));
    EXPECT_EQ(shown(), "1500\n2000\n[1000]\n");
    EXPECT_FALSE(replaceInEditor(*editor, "1000", "1500", wxFR_DOWN)) << "none left";
    EXPECT_EQ(editor->GetText(), "1500\n2000\n1500\n");
}

TEST_F(SearchTest, ReplaceAllIsOneUndoStepAndAReadOnlyEditorIsLeftAlone) {
    editor->SetText("1000 1000x 1000\n");
    // Drops the undo record of SetText itself, so that the single Undo below can only take back
    // the replacement.
    editor->EmptyUndoBuffer();
    // "1000x" is not a whole word and stays, which leaves two matches. The count returned is the
    // number of replacements.
    EXPECT_EQ(replaceAllInEditor(*editor, "1000", "25", wxFR_DOWN | wxFR_WHOLEWORD), 2);
    EXPECT_EQ(editor->GetText(), "25 1000x 25\n");
    editor->Undo();
    EXPECT_EQ(editor->GetText(), "1000 1000x 1000\n");

    editor->SetReadOnly(true);
    EXPECT_EQ(replaceAllInEditor(*editor, "1000", "25", wxFR_DOWN), 0);
    // Selects a real match, so that the read-only state is what prevents the replacement and not a
    // lack of something to replace.
    editor->SetSelection(0, 4);
    EXPECT_FALSE(replaceInEditor(*editor, "1000", "25", wxFR_DOWN));
    EXPECT_EQ(editor->GetText(), "1000 1000x 1000\n");
}

// Notes about the line: from a dry run's result to the editor's lines.

TEST(LineNoteMarksTest, AFastProgramsNoteGoesToItsLineInTheTextItWasMadeFor) {
    // Two-byte line breaks and a character beyond ASCII before the noted line.
    const std::string program = "# \xc3\xa9t\xc3\xa9\r\ndwell 0.001\r\nsweep 1000 3000 1\r\n";
    const DryRunResult result = dryRun(program, GeneratorModel::widest());
    ASSERT_EQ(result.lineNotes.size(), 1u);
    const std::optional<std::vector<LineNoteMark>> marks = lineNoteMarks(program, result, program);
    ASSERT_TRUE(marks.has_value());
    ASSERT_EQ(marks->size(), 1u);
    // The offset counts bytes: the first line takes 9 with its two accented letters and its break,
    // the second 13, so "sweep" starts at 22. Counting characters would give 20.
    EXPECT_EQ(marks->front().offset, program.find("sweep"));
    EXPECT_EQ(marks->front().text, lineNoteText(result.lineNotes.front(), result));
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    // The measured time that follows is left out of the comparison.
    EXPECT_EQ(marks->front().text.rfind("note: line 3: steps of 1 ms take ", 0), 0u)
        << marks->front().text;
}

TEST(LineNoteMarksTest, OnlyAResultForTheEditorsTextWithoutAFaultMarksLines) {
    const std::string fast = "dwell 0.001\nsweep 1000 3000 1\n";
    const std::string slow = "dwell 100\nsweep 1000 3000 1\n";
    const std::string faulty = fast + "bogus\n";
    const DryRunResult fastRun = dryRun(fast, GeneratorModel::widest());
    ASSERT_FALSE(fastRun.lineNotes.empty());
    // A result that says it found a fault, notes or not, marks nothing.
    DryRunResult faultWithNotes = fastRun;
    // Changes only the ending and keeps the notes, to show that the ending alone decides and not
    // an empty list of notes.
    faultWithNotes.ending = DryRunResult::Ending::fault;
    struct Case {
        const char* what;
        std::string program;
        DryRunResult result;
        std::string editorText;
        std::optional<std::size_t> notes;  // nullopt: the result is not for this text
    };
    // The two ways of marking nothing differ: nullopt says that the result belongs to another
    // text, while an empty list is a valid answer for this one. A single added line is enough to
    // make a result foreign, even though the noted line is unchanged.
    const Case cases[] = {
        {"fast, for the text shown", fast, fastRun, fast, 1},
        {"fast, the text changed since", fast, fastRun, slow, std::nullopt},
        {"fast, a line added since", fast, fastRun, fast + "1000\n", std::nullopt},
        {"slow: the line keeps its dwell", slow, dryRun(slow, GeneratorModel::widest()), slow, 0},
        {"a fault", faulty, dryRun(faulty, GeneratorModel::widest()), faulty, 0},
        {"a fault's result with notes", fast, faultWithNotes, fast, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::vector<LineNoteMark>> marks =
            lineNoteMarks(c.program, c.result, c.editorText);
        // Has to stop the test on a mismatch, because the count behind c.notes is read below
        // whenever there are marks.
        ASSERT_EQ(marks.has_value(), c.notes.has_value());
        if (marks) {
            EXPECT_EQ(marks->size(), *c.notes);
        }
    }
}

TEST(LineNoteMarksTest, EveryNoteKeepsItsOwnLine) {
    const std::string program = "a\r\nb\nc\n\rd\n";
    DryRunResult result;
    result.totalMs = 5200;
    result.lineNotes = {{4, 1, 2604}, {2, 2, 3646}};
    const std::optional<std::vector<LineNoteMark>> marks = lineNoteMarks(program, result, program);
    ASSERT_TRUE(marks.has_value());
    ASSERT_EQ(marks->size(), 2u);
    EXPECT_EQ((*marks)[0].offset, program.find('d'));
    EXPECT_EQ((*marks)[1].offset, program.find('b'));
    EXPECT_EQ((*marks)[0].text,
              "note: line 4: steps of 1 ms take 2.6 ms on the line; the whole run lasts 5.2 s");
}

TEST(NoteSymbolTest, ADiscWithAnIOnItAndClearCorners) {
    const int size = 12;
    const wxColour disc(0, 100, 255);
    const wxColour glyph(255, 255, 255);
    const std::vector<unsigned char> pixels = noteSymbolPixels(size, disc, glyph);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size * size * 4));
    // The pixels are rows from top to bottom with four bytes each: red, green, blue and alpha. Row
    // 7, column 6 of the 12 by 12 sign starts at byte (7 * 12 + 6) * 4 = 360.
    auto at = [&](int row, int column) {
        const unsigned char* p = &pixels[static_cast<std::size_t>(row * size + column) * 4];
        return std::make_pair(wxColour(p[0], p[1], p[2]), static_cast<int>(p[3]));
    };
    struct Case {
        const char* what;
        int row, column;
        const wxColour* colour;  // null: see-through
    };
    const Case cases[] = {
        {"top left corner", 0, 0, nullptr},
        {"bottom right corner", 11, 11, nullptr},
        {"the i's dot", 3, 5, &glyph},
        {"the i's stem", 7, 6, &glyph},
        {"between dot and stem", 4, 6, &disc},
        {"the disc left of the i", 6, 2, &disc},
        {"the disc right of the i", 6, 9, &disc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [colour, alpha] = at(c.row, c.column);
        // Only the alpha is checked for a see-through pixel, as its colour cannot be seen.
        if (c.colour == nullptr) {
            EXPECT_EQ(alpha, 0);
        } else {
            EXPECT_EQ(alpha, 255);
            EXPECT_EQ(colour, *c.colour);
        }
    }
}

namespace {

class EditorNotesTest : public HiddenEditorTest {
  protected:
    EditorNotesTest() : HiddenEditorTest(20, 7, 2) {}
    // Marks carry byte offsets and not line numbers, so the line is turned into the position of
    // its start.
    LineNoteMark note(int line, const std::string& text) const {
        return {static_cast<std::size_t>(editor->PositionFromLine(line)), text};
    }
};

}  // namespace

TEST_F(EditorNotesTest, NotesMarkTheirLinesWithTheirTextAndReplaceTheLastOnes) {
    const int caret = editor->GetCurrentPos();
    editor->markNotes({note(3, "note: three"), note(10, "note: ten")});
    EXPECT_EQ(editor->noteLines(), (std::vector<int>{3, 10}));
    EXPECT_EQ(editor->AnnotationGetText(3), "note: three");
    EXPECT_EQ(editor->AnnotationGetText(10), "note: ten");
    EXPECT_EQ(editor->GetCurrentPos(), caret);
    // The sign shows in the margin beside the line numbers, and is not the fault's.
    const int noteSign = editor->MarkerGet(3);
    EXPECT_NE(noteSign & editor->GetMarginMask(1), 0);
    editor->markFault(3, "fault");
    EXPECT_NE(editor->MarkerGet(3), noteSign);
    editor->clearFault();
    editor->markNotes({note(3, "note: three"), note(10, "note: ten")});
    EXPECT_EQ(editor->MarkerGet(3), noteSign);

    editor->markNotes({note(5, "note: five")});
    EXPECT_EQ(editor->noteLines(), (std::vector<int>{5}));
    EXPECT_EQ(editor->AnnotationGetText(3), "");
    EXPECT_EQ(editor->AnnotationGetText(10), "");
    editor->clearNotes();
    EXPECT_TRUE(editor->noteLines().empty());
    EXPECT_EQ(editor->AnnotationGetText(5), "");
}

TEST_F(EditorNotesTest, AChangeOfTheTextTakesTheNotesAway) {
    for (int line : {0, 12}) {
        SCOPED_TRACE(line);
        editor->markNotes({note(4, "note: four"), note(12, "note: twelve")});
        editor->GotoPos(editor->PositionFromLine(line));
        editor->AddText("2000\n");  // as if typed
        // The notes may go a little after the change itself, so events are processed until they
        // have gone.
        ASSERT_TRUE(pumpUntil([this] { return editor->noteLines().empty(); }));
        // Goes through all lines, since a box left behind would have moved down with its line and
        // would no longer be at 4 or 12.
        for (int i = 0; i < editor->GetLineCount(); ++i)
            EXPECT_EQ(editor->AnnotationGetText(i), "") << i;
    }
}

TEST_F(EditorNotesTest, AFaultTakesTheNotesAwayAndKeepsNewOnesOut) {
    editor->markNotes({note(4, "note: four")});
    editor->markFault(9, "dwell:syntax error");
    EXPECT_TRUE(editor->noteLines().empty());
    EXPECT_EQ(editor->AnnotationGetText(4), "");
    EXPECT_EQ(editor->AnnotationGetText(9), "dwell:syntax error");
    editor->markNotes({note(4, "note: four")});
    EXPECT_TRUE(editor->noteLines().empty());
    EXPECT_EQ(editor->AnnotationGetText(9), "dwell:syntax error");
    editor->clearFault();
    editor->markNotes({note(4, "note: four")});
    EXPECT_EQ(editor->noteLines(), (std::vector<int>{4}));
}

// The pointer resting on a sign shows its text in a tip: all of it, however narrow the window.
TEST_F(EditorNotesTest, ThePointerOnASignShowsItsText) {
    editor->markNotes({note(3, "note: three")});
    // The vertical middle of a line in pixels. It is worked out at each call, because boxes that
    // come or go above a line move it.
    auto rowOf = [this](int line) {
        return editor->PointFromPosition(editor->PositionFromLine(line)).y +
               editor->TextHeight(line) / 2;
    };
    // Margin 0 holds the line numbers and margin 1 the signs, so this is the middle of the sign
    // column.
    const int sign = editor->GetMarginWidth(0) + editor->GetMarginWidth(1) / 2;
    const int text = editor->GetMarginWidth(0) + editor->GetMarginWidth(1) + 10;
    struct Case {
        const char* what;
        wxPoint point;
        const char* shown;
    };
    const Case cases[] = {
        {"the note's sign", {sign, rowOf(3)}, "note: three"},
        {"the line's text", {text, rowOf(3)}, ""},
        {"the line number", {2, rowOf(3)}, ""},
        {"a line without a sign", {sign, rowOf(2)}, ""},
        {"the box below the line", {sign, rowOf(3) + editor->TextHeight(3)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(editor->signTextAt(c.point), c.shown);
    }
    editor->markFault(6, "dwell:syntax error");
    EXPECT_EQ(editor->signTextAt({sign, rowOf(6)}), "dwell:syntax error");

    // Sent by hand, so the test needs neither a real pointer nor the wait for it to rest.
    wxStyledTextEvent rest(wxEVT_STC_DWELLSTART, editor->GetId());
    rest.SetX(sign);
    rest.SetY(rowOf(6));
    editor->ProcessWindowEvent(rest);
    EXPECT_TRUE(editor->CallTipActive());
    wxStyledTextEvent leave(wxEVT_STC_DWELLEND, editor->GetId());
    editor->ProcessWindowEvent(leave);
    EXPECT_FALSE(editor->CallTipActive());
    rest.SetY(rowOf(5));
    editor->ProcessWindowEvent(rest);
    EXPECT_FALSE(editor->CallTipActive());
}

// Faults only a run meets: the dry run finds where the run stops, and the editor marks it.

TEST(DryRunMarksTest, TheStopGoesToTheFaultsLineWithTheTextTheRunReports) {
    struct Case {
        const char* what;
        std::string program;
        std::optional<std::string> stopLine;  // the text of the line marked; nullopt: none
        const char* text;
    };
    // In the third program the repeat ends normally, then "goto a" enters its block from outside,
    // and "end repeat" finds no open repeat. In the fourth, each pass opens another level that the
    // jump never closes, so the fault appears on "repeat 2" and not on the jump. The endless
    // program has a wait in its loop and is no fault, so it has no stop.
    const Case cases[] = {
        {"a jump to no label", "dwell 1\r\n1000\r\n2000\r\ngoto nowhere\r\n", "goto nowhere",
         "label does not exist"},
        {"a jump to no label first", "goto nowhere\n1000\n", "goto nowhere",
         "label does not exist"},
        {"an end a jump left without its block",
         "dwell 1\nrepeat 4\nlabel a\n100\nend repeat\n200\ngoto b\nlabel b\n400\ngoto a\n",
         "end repeat", "end:missing repeat"},
        {"blocks a jump leaves open", "dwell 1\nlabel top\nrepeat 2\n1000\ngoto top\n", "repeat 2",
         "repeat:too many levels"},
        {"a program that ends", "dwell 1\n1000\ngoto done\n2000\nlabel done\n", std::nullopt, ""},
        {"an endless program", "dwell 1\nlabel top\n1000\ngoto top\n", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DryRunResult result = dryRun(c.program, GeneratorModel::widest());
        const std::optional<DryRunMarks> marks = dryRunMarks(c.program, result, c.program);
        ASSERT_TRUE(marks.has_value());
        EXPECT_TRUE(marks->notes.empty());
        ASSERT_EQ(marks->stop.has_value(), c.stopLine.has_value());
        if (!marks->stop) continue;
        // find returns the first occurrence, so the text of the stop line must not appear earlier
        // in its program.
        EXPECT_EQ(marks->stop->offset, c.program.find(*c.stopLine));
        EXPECT_EQ(result.fault.text, c.text);
        EXPECT_EQ(marks->stop->text, std::string("the run stops here: ") + c.text);
    }
}

TEST(DryRunMarksTest, AResultForAnotherTextMarksNothingAndNotesStillCome) {
    const std::string faulty = "dwell 1\n1000\ngoto nowhere\n";
    const DryRunResult result = dryRun(faulty, GeneratorModel::widest());
    // The text differs only by a line after the fault, yet the whole result is refused: texts are
    // compared in full and not up to the marked line.
    EXPECT_FALSE(dryRunMarks(faulty, result, faulty + "2000\n").has_value());
    const std::string fast = "dwell 0.001\nsweep 1000 3000 1\n";
    const std::optional<DryRunMarks> marks =
        dryRunMarks(fast, dryRun(fast, GeneratorModel::widest()), fast);
    ASSERT_TRUE(marks.has_value());
    EXPECT_EQ(marks->notes.size(), 1u);
    EXPECT_FALSE(marks->stop.has_value());
}

namespace {

class EditorRunStopTest : public HiddenEditorTest {
  protected:
    EditorRunStopTest() : HiddenEditorTest(20, 7, 2) {}
    // Marks as a dry run with a stop and no notes would give them, with the line turned into a
    // byte offset.
    DryRunMarks stopAt(int line, const std::string& text) const {
        DryRunMarks marks;
        marks.stop = LineNoteMark{static_cast<std::size_t>(editor->PositionFromLine(line)), text};
        return marks;
    }
};

}  // namespace

TEST_F(EditorRunStopTest, TheStopHasASignOfItsOwnAndMovesWithItsLine) {
    const int caret = editor->GetCurrentPos();
    editor->markDryRun(stopAt(12, "the run stops here: label does not exist"));
    EXPECT_EQ(editor->runStopLine(), 12);
    EXPECT_EQ(editor->AnnotationGetText(12), "the run stops here: label does not exist");
    EXPECT_EQ(editor->faultLine(), -1);
    EXPECT_EQ(editor->GetCurrentPos(), caret);
    // Taken now, because the fault and the notes set below are there to compare signs, and the
    // fault takes the stop away.
    const int stopSign = editor->MarkerGet(12);
    EXPECT_NE(stopSign & editor->GetMarginMask(1), 0);
    editor->markFault(3, "fault");
    const int faultSign = editor->MarkerGet(3);
    editor->clearFault();
    editor->markNotes({{static_cast<std::size_t>(editor->PositionFromLine(5)), "note"}});
    EXPECT_NE(stopSign, faultSign);
    EXPECT_NE(stopSign, editor->MarkerGet(5));

    // Typing elsewhere keeps it on its line until the next dry run says otherwise.
    editor->markDryRun(stopAt(12, "the run stops here: label does not exist"));
    // One line inserted at the top moves the stop from 12 to 13. Notes behave differently and
    // vanish on a change of the text.
    editor->GotoPos(0);
    editor->AddText("2000\n");
    // Lets work queued by the change run first, so a late removal of the stop would be noticed.
    pumpFor(50);
    EXPECT_EQ(editor->runStopLine(), 13);
    EXPECT_EQ(editor->AnnotationGetText(13), "the run stops here: label does not exist");
    editor->markDryRun(stopAt(4, "the run stops here: end:missing repeat"));
    EXPECT_EQ(editor->runStopLine(), 4);
    EXPECT_EQ(editor->AnnotationGetText(13), "");
    // Empty marks are an answer too, that of a run that does not stop early, and they clear the
    // last stop.
    editor->markDryRun(DryRunMarks());
    EXPECT_EQ(editor->runStopLine(), -1);
    EXPECT_EQ(editor->AnnotationGetText(4), "");
}

TEST_F(EditorRunStopTest, AFaultTakesTheStopsPlaceAndKeepsItOut) {
    editor->markDryRun(stopAt(12, "the run stops here: label does not exist"));
    editor->markFault(12, "label does not exist");  // as the run marks what it met
    EXPECT_EQ(editor->runStopLine(), -1);
    EXPECT_EQ(editor->AnnotationGetText(12), "label does not exist");
    // While the fault is marked, a dry run's stop is dropped and not kept for later; it has to be
    // marked again after clearFault.
    editor->markDryRun(stopAt(12, "the run stops here: label does not exist"));
    EXPECT_EQ(editor->runStopLine(), -1);
    EXPECT_EQ(editor->AnnotationGetText(12), "label does not exist");
    editor->clearFault();
    editor->markDryRun(stopAt(12, "the run stops here: label does not exist"));
    EXPECT_EQ(editor->runStopLine(), 12);
}

TEST_F(EditorRunStopTest, ThePointerOnTheStopsSignShowsItsText) {
    editor->markDryRun(stopAt(3, "the run stops here: label does not exist"));
    // Two pixels below the top edge of the line, which is enough to be inside its row.
    const int y = editor->PointFromPosition(editor->PositionFromLine(3)).y + 2;
    const int sign = editor->GetMarginWidth(0) + editor->GetMarginWidth(1) / 2;
    EXPECT_EQ(editor->signTextAt({sign, y}), "the run stops here: label does not exist");
}

// A line's box takes rows of its own below the line: going to the line shows them too.
namespace {

class BoxInViewTest : public HiddenEditorTest {
  protected:
    BoxInViewTest() : HiddenEditorTest(80, 0, 0) {}
    // Three rows of text, so that a view showing the line and just the start of its box fails.
    const wxString box = "the run stops here: label does not exist\nsecond row\nthird row";
    // The line's own row and every row of its box lie in the view.
    bool wholeBoxShows(int line) {
        const int first = editor->GetFirstVisibleLine();
        // Boxes above the line take rows too, so the line number is converted to a display row
        // before it is compared with the view.
        const int lineRow = editor->VisibleFromDocLine(line);
        // The box follows directly below the line. With the first row at 10 and 20 rows on screen,
        // the last visible row is 29: a line on row 26 with three box rows just fits, one on row
        // 27 does not.
        const int lastRow = lineRow + editor->AnnotationGetLines(line);
        return lineRow >= first && lastRow < first + editor->LinesOnScreen();
    }
    // Hands the key straight to the editor's event handlers, so neither focus nor a visible window
    // is needed. Modifiers without Ctrl give a plain End.
    void pressCtrlEnd(int modifiers = wxMOD_CONTROL) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_END;
        key.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
        key.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
        key.SetEventObject(editor);
        editor->ProcessWindowEvent(key);
    }
};

}  // namespace

TEST_F(BoxInViewTest, GoingToALineShowsItsWholeBox) {
    ASSERT_GT(editor->LinesOnScreen(), 5);
    ASSERT_LT(editor->LinesOnScreen(), 40);
    // Goes down, then to the last "1000", then back up to 3, so the view has to scroll both ways.
    for (int line : {40, 79, 3}) {
        SCOPED_TRACE(line);
        editor->markDryRun(
            DryRunMarks{{},
                        LineNoteMark{static_cast<std::size_t>(editor->PositionFromLine(line)),
                                     std::string(box.utf8_str())}});
        ASSERT_EQ(editor->AnnotationGetLines(line), 3);
        editor->showLine(line);
        EXPECT_EQ(editor->GetCurrentLine(), line);
        EXPECT_TRUE(wholeBoxShows(line))
            << "first row " << editor->GetFirstVisibleLine() << ", line's row "
            << editor->VisibleFromDocLine(line) << ", rows " << editor->LinesOnScreen();
    }
}

TEST_F(BoxInViewTest, CtrlEndShowsTheWholeBoxOfTheLastLine) {
    wxString text;
    for (int line = 0; line < 60; ++line) text << "1000\n";
    text << "goto nowhere";  // no line break after it: the box is the last thing in the text
    // The braces turn the enumerator into an int; the combination beside it is one already, and
    // the elements of the list must share one type.
    for (int modifiers : {int{wxMOD_CONTROL}, wxMOD_CONTROL | wxMOD_SHIFT}) {
        SCOPED_TRACE(modifiers);
        editor->SetValue(text);
        editor->GotoPos(0);
        editor->markFault(60, box);
        // If the box were already in view, the key press would prove nothing.
        ASSERT_FALSE(wholeBoxShows(60));
        pressCtrlEnd(modifiers);
        EXPECT_EQ(editor->GetCurrentPos(), editor->GetLength());
        // Ctrl+End only moves the cursor, while with Shift it also selects from position 0 to the
        // end.
        EXPECT_EQ(editor->GetSelectionEmpty(), modifiers == wxMOD_CONTROL);
        EXPECT_TRUE(wholeBoxShows(60));
    }
    // Without Ctrl, End stays on its line.
    editor->GotoPos(0);
    pressCtrlEnd(wxMOD_NONE);
    EXPECT_EQ(editor->GetCurrentLine(), 0);
}
