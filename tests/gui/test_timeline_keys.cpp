// The Timeline picture and the keyboard, on a desktop: real clicks and key presses through the
// X server give the picture the keyboard, zoom it, move its marker and open its menu, and never
// reach the editor.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include <cmath>
#include <optional>
#include <vector>

#include "Desktop.h"
#include "FrameFixture.h"
#include "timelineview/TimelineCanvas.h"
#include "window/CommandIds.h"

using Label = DisplayTarget::Label;

namespace {

// Lines 2, 4 and 5 play a second each.
const char* const threeSeconds = "dwell 1\n1000\n\n2000\n3000\n";

class TimelineKeysTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        ASSERT_TRUE(desktop::windowManagerRunning())
            << "these tests need a window manager: scripts/with-display.sh --window-manager";
    }

    // The window, active, with `program` plotted on the Timeline page in front.
    void showTimelineOf(const char* program, std::int64_t totalMs) {
        openFrame();
        frame->SetSize(wxSize(1000, 700));
        ASSERT_TRUE(desktop::activate(*frame));
        peer().editor()->SetValue(program);
        peer().editor()->DiscardEdits();
        peer().notebook()->SetSelection(peer().notebook()->FindPage(&page()));
        ASSERT_TRUE(pumpUntil([&] {
            return page().shownResult() != nullptr && page().shownResult()->totalMs == totalMs &&
                   canvas().plot() != nullptr && canvas().IsShownOnScreen();
        }));
    }

    TimelinePage& page() { return *peer().timelinePage(); }
    TimelineCanvas& canvas() { return page().canvas(); }

    // A real click on the plot at the moment `ms`, which gives the picture the keyboard; the
    // pointer then leaves for the editor, so that what the picture reads out is its marker's.
    void clickAt(std::int64_t ms) {
        const std::optional<double> x = canvas().xOf(ms);
        ASSERT_TRUE(x.has_value());
        const wxPoint at(static_cast<int>(std::lround(*x)), canvas().GetClientSize().y / 2);
        wxUIActionSimulator mouse;
        mouse.MouseMove(canvas().ClientToScreen(at));
        mouse.MouseClick();
        ASSERT_TRUE(pumpUntil([this] { return hasKeyboard() && canvas().markerMs(); }));
        mouse.MouseMove(peer().editor()->GetScreenRect().GetBottomRight() - wxPoint(20, 20));
        ASSERT_TRUE(pumpUntil([this] { return canvas().readout() == markerText(); }));
    }
    bool hasKeyboard() { return wxWindow::FindFocus() == &canvas(); }
    // What the marker's moment reads, as the pointer's would.
    wxString markerText() {
        const std::optional<std::int64_t> at = canvas().markerMs();
        return at ? wxString::FromUTF8(hoverText(*page().shownResult(), *at)) : wxString();
    }
    std::int64_t shownWidth() {
        const TimeWindow shown = canvas().shownWindow();
        return shown.toMs == 0 ? keptSpanMs(*page().shownResult()) : shown.toMs - shown.fromMs;
    }
    // The colour the picture shows at the middle of its left edge, where the focus frame lies.
    wxColour leftEdge() {
        const wxImage image = canvas().snapshot().ConvertToImage();
        const int y = image.GetHeight() / 2;
        return wxColour(image.GetRed(1, y), image.GetGreen(1, y), image.GetBlue(1, y));
    }
    static bool near(const wxColour& a, const wxColour& b) {
        return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) +
                   std::abs(a.Blue() - b.Blue()) <
               24;
    }
};

}  // namespace

TEST_F(TimelineKeysTest, AClickGivesThePictureTheKeyboardAndAFrameShowsIt) {
    ASSERT_NO_FATAL_FAILURE(showTimelineOf(threeSeconds, 3000));
    peer().editor()->SetFocus();
    ASSERT_TRUE(pumpUntil([this] { return wxWindow::FindFocus() == peer().editor(); }));
    const wxColour focus = canvas().colours().focus;
    ASSERT_FALSE(near(canvas().colours().background, focus));
    EXPECT_FALSE(near(leftEdge(), focus));

    ASSERT_NO_FATAL_FAILURE(clickAt(1500));
    EXPECT_NEAR(static_cast<double>(*canvas().markerMs()), 1500, 10);
    EXPECT_TRUE(near(leftEdge(), focus)) << leftEdge().GetAsString();
    // The click shows the step's line in the editor and leaves the keyboard with the picture.
    EXPECT_EQ(peer().editor()->GetCurrentLine(), 3);
    pumpFor(200);
    EXPECT_TRUE(hasKeyboard());

    peer().editor()->SetFocus();
    ASSERT_TRUE(pumpUntil([this] { return wxWindow::FindFocus() == peer().editor(); }));
    EXPECT_FALSE(near(leftEdge(), focus));
}

TEST_F(TimelineKeysTest, PlusZoomsThePictureAndNoKeyTypedThereReachesTheEditor) {
    ASSERT_NO_FATAL_FAILURE(showTimelineOf(threeSeconds, 3000));
    ASSERT_NO_FATAL_FAILURE(clickAt(1500));
    const wxString text = peer().editor()->GetValue();

    desktop::pressKey('+');
    ASSERT_TRUE(pumpUntil([this] { return shownWidth() == 2400; })) << shownWidth();
    desktop::pressKey(WXK_NUMPAD_ADD);
    ASSERT_TRUE(pumpUntil([this] { return shownWidth() == 1920; })) << shownWidth();
    desktop::pressKey('-');
    ASSERT_TRUE(pumpUntil([this] { return shownWidth() == 2400; })) << shownWidth();
    // The keys that would edit a program, then 0: once the whole run shows, all have arrived.
    const int editingKeys[] = {'x', '1', WXK_RETURN, WXK_BACK, WXK_DELETE, WXK_UP, WXK_DOWN};
    for (int key : editingKeys) desktop::pressKey(key);
    desktop::pressKey('1', wxMOD_SHIFT);
    desktop::pressKey('0');
    ASSERT_TRUE(pumpUntil([this] { return canvas().shownWindow().toMs == 0; }));
    EXPECT_EQ(peer().editor()->GetValue(), text);
    EXPECT_FALSE(peer().editor()->IsModified());
    EXPECT_TRUE(hasKeyboard());
}

// The arrows move the marker a little, Ctrl with them from step to step, Home and End to the
// run's ends; the marker reads out its moment as the pointer does, and a key takes the read-out
// from the pointer resting on the picture.
TEST_F(TimelineKeysTest, TheKeysMoveTheMarkerAndItsReadout) {
    ASSERT_NO_FATAL_FAILURE(showTimelineOf(threeSeconds, 3000));
    ASSERT_NO_FATAL_FAILURE(clickAt(1500));
    wxUIActionSimulator mouse;
    mouse.MouseMove(canvas().ClientToScreen(wxPoint(
        static_cast<int>(std::lround(*canvas().xOf(2500))), canvas().GetClientSize().y / 2)));
    ASSERT_TRUE(pumpUntil([this] {
        return canvas().readout().StartsWith("0:00:02.4") ||
               canvas().readout().StartsWith("0:00:02.5");
    })) << canvas().readout();
    struct Case {
        int key;
        int modifiers;
        std::int64_t markerMs;
        const char* readout;
    };
    const Case cases[] = {
        {WXK_HOME, 0, 0, "0:00:00.000  A 1000 Hz  B off  line 2"},
        {WXK_RIGHT, 0, 60, "0:00:00.060  A 1000 Hz  B off  line 2"},
        {WXK_RIGHT, wxMOD_CONTROL, 1000, "0:00:01.000  A 2000 Hz  B off  line 4"},
        {WXK_RIGHT, wxMOD_CONTROL, 2000, "0:00:02.000  A 3000 Hz  B off  line 5"},
        {WXK_LEFT, 0, 1940, "0:00:01.940  A 2000 Hz  B off  line 4"},
        {WXK_LEFT, wxMOD_CONTROL, 1000, "0:00:01.000  A 2000 Hz  B off  line 4"},
        {WXK_LEFT, wxMOD_CONTROL, 0, "0:00:00.000  A 1000 Hz  B off  line 2"},
        {WXK_END, 0, 3000, "0:00:03.000  A 3000 Hz  B off  line 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readout);
        desktop::pressKey(c.key, c.modifiers);
        ASSERT_TRUE(pumpUntil([&] { return canvas().markerMs() == c.markerMs; }))
            << canvas().markerMs().value_or(-1);
        EXPECT_EQ(canvas().readout(), c.readout);
    }
}

// Zoomed in, the picture follows the marker: Home shows the start, Page Down moves the marker by
// the width shown, and a step past the edge takes the picture along.
TEST_F(TimelineKeysTest, ThePictureFollowsTheMarkerOutOfView) {
    ASSERT_NO_FATAL_FAILURE(showTimelineOf(threeSeconds, 3000));
    ASSERT_NO_FATAL_FAILURE(clickAt(2500));
    for (int i = 0; i < 3; ++i) desktop::pressKey('+');
    ASSERT_TRUE(pumpUntil([this] { return shownWidth() == 1536; })) << shownWidth();
    const std::int64_t width = shownWidth();

    desktop::pressKey(WXK_HOME);
    ASSERT_TRUE(pumpUntil([this] { return canvas().markerMs() == 0; }));
    EXPECT_EQ(canvas().shownWindow().fromMs, 0);
    EXPECT_EQ(shownWidth(), width);

    desktop::pressKey(WXK_PAGEDOWN);
    ASSERT_TRUE(pumpUntil([&] { return canvas().markerMs() == width; }));
    EXPECT_EQ(canvas().shownWindow().toMs, width) << "the marker at the edge is in view";

    const std::int64_t nudge = width / TimelineCanvas::markerStepsAcross;
    desktop::pressKey(WXK_RIGHT);
    ASSERT_TRUE(pumpUntil([&] { return canvas().markerMs() == width + nudge; }));
    EXPECT_EQ(canvas().shownWindow().fromMs, nudge);
    EXPECT_EQ(canvas().shownWindow().toMs, width + nudge);
    EXPECT_EQ(canvas().readout(), markerText());

    desktop::pressKey(WXK_PAGEUP);
    desktop::pressKey(WXK_PAGEUP);
    ASSERT_TRUE(pumpUntil([this] { return canvas().markerMs() == 0; }));
    EXPECT_EQ(canvas().shownWindow().fromMs, 0);
}

// The menu key and Shift+F10 open the picture's menu at the marker's moment; its "Run from here"
// starts the run at the step playing there.
TEST_F(TimelineKeysTest, TheMenuKeyOpensTheMenuAtTheMarker) {
    startGenerator();
    ASSERT_NO_FATAL_FAILURE(showTimelineOf("dwell 20\n1000\n\n2000\n3000\n", 60000));
    struct Shown {
        wxString label;
        bool enabled = false;
        wxPoint where;
    };
    std::vector<Shown> menus;
    bool choose = false;
    page().setMenuChooser([&](wxMenu& menu, const wxPoint& where) {
        wxMenuItem* item = menu.FindItemByPosition(0);
        menus.push_back({item->GetItemLabel(), item->IsEnabled(), where});
        return choose ? item->GetId() : wxID_NONE;
    });
    ASSERT_NO_FATAL_FAILURE(clickAt(10000));
    desktop::pressKey(WXK_RIGHT, wxMOD_CONTROL);
    ASSERT_TRUE(pumpUntil([this] { return canvas().markerMs() == 20000; }));
    const double markerX = *canvas().xOf(20000);

    struct Key {
        int code;
        int modifiers;
    };
    for (const Key& key : {Key{WXK_MENU, 0}, Key{WXK_F10, wxMOD_SHIFT}}) {
        SCOPED_TRACE(key.code);
        const std::size_t before = menus.size();
        desktop::pressKey(key.code, key.modifiers);
        ASSERT_TRUE(pumpUntil([&] { return menus.size() == before + 1; }));
        EXPECT_EQ(menus.back().label, "Run &from here");
        EXPECT_TRUE(menus.back().enabled);
        EXPECT_NEAR(menus.back().where.x, markerX, 1);
    }
    EXPECT_FALSE(peer().running()) << "no item was chosen";

    choose = true;
    desktop::pressKey(WXK_MENU);
    ASSERT_TRUE(waitForLabel(Label::chAFreq, "Chan A frequency: 2000.00 HZ"))
        << peer().errorLabel()->GetLabelText();
    EXPECT_TRUE(pumpUntil([this] { return peer().editor()->playedLine() == 3; }));
    // A run started from the picture leaves it the keyboard: the next keys are still its own.
    EXPECT_TRUE(peer().timelinePage()->hasKeyboard());
    command(ID_Stop);
    ASSERT_TRUE(waitForRunEnd());
}

// The picture keeps the keyboard it has when a run ends: the keys typed afterwards are still
// the picture's, not the program's.
TEST_F(TimelineKeysTest, TheKeyboardStaysWithThePictureWhenARunEnds) {
    startGenerator();
    ASSERT_NO_FATAL_FAILURE(showTimelineOf("dwell 3\n1000\n2000\n", 6000));
    const wxString text = peer().editor()->GetValue();
    command(ID_Run);
    ASSERT_TRUE(waitForLabel(Label::chAFreq, "Chan A frequency: 1000.00 HZ"));
    peer().notebook()->SetSelection(peer().notebook()->FindPage(&page()));
    ASSERT_TRUE(pumpUntil([this] { return canvas().IsShownOnScreen(); }));
    ASSERT_NO_FATAL_FAILURE(clickAt(5000));
    ASSERT_TRUE(peer().running()) << "the run is still on";
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(pumpUntil([this] { return page().runEndText() == "finished"; }));
    EXPECT_TRUE(hasKeyboard());
    desktop::pressKey('+');
    ASSERT_TRUE(pumpUntil([this] { return shownWidth() == 4800; })) << shownWidth();
    EXPECT_EQ(peer().editor()->GetValue(), text);
    EXPECT_TRUE(hasKeyboard());
}
