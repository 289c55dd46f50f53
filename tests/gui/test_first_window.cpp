// The window's first place: with nothing kept, it opens large enough to show every label of the
// pages and the whole status bar, within the display (a kept place wins: see test_window).
// Run on a 1600x1000 screen (ZELT_SCREEN_SIZE=1600x1000 scripts/with-display.sh ...) for the
// full size; on a smaller one the window takes the display's client area.
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/filefn.h>

#include <algorithm>

#include "FrameFixture.h"

using Label = DisplayTarget::Label;

namespace {

class FirstWindowTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        writeSettings({{"port", "COM1"}});
    }
    wxRect clientArea() const {
        const int index = wxDisplay::GetFromWindow(frame.get());
        return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    }
    wxString windowFile() const { return configHome + "/zelt/window.ini"; }
};

}  // namespace

TEST_F(FirstWindowTest, WithNothingKeptTheWindowOpensRoomyWithinTheDisplay) {
    ASSERT_FALSE(wxFileExists(windowFile()));
    openFrame();
    const wxRect area = clientArea();
    const wxSize size = frame->GetSize();
    EXPECT_GE(size.x, std::min(1000, area.width));
    EXPECT_GE(size.y, std::min(700, area.height));
    EXPECT_LE(size.x, std::max(area.width, frame->GetMinSize().x));
    EXPECT_LE(size.y, std::max(area.height, frame->GetMinSize().y));
}

TEST_F(FirstWindowTest, WithNothingKeptEveryLabelShowsWholeAndTheWindowFitsTheDisplay) {
    openFrame();
    // The generator page's labels stack without overlapping, within the page, once the window
    // has its size.
    const Label rows[] = {Label::chAFreq, Label::chADuty, Label::chAWave,     Label::chBFreq,
                          Label::chBDuty, Label::offset,  Label::timeDisplay, Label::status};
    const auto stacked = [&] {
        for (std::size_t i = 0; i + 1 < std::size(rows); ++i)
            if (peer().label(rows[i])->GetRect().GetBottom() >=
                peer().label(rows[i + 1])->GetRect().GetTop())
                return false;
        return peer().label(Label::status)->GetRect().GetBottom() <
               peer().generatorPanel()->GetClientSize().y;
    };
    EXPECT_TRUE(pumpUntil(stacked, 3000));
    const wxRect offset = peer().label(Label::offset)->GetRect();
    const wxRect time = peer().label(Label::timeDisplay)->GetRect();
    EXPECT_FALSE(offset.Intersects(time)) << "Offset " << offset.y << "+" << offset.height
                                          << ", Time " << time.y << "+" << time.height;
    EXPECT_GT(offset.height, 0);
    // The Timeline has room to draw in.
    EXPECT_GE(peer().timelinePage()->GetSize().y, 150);
    // The window, and with it the status bar at its foot, lies within the display.
    const wxRect area = clientArea();
    EXPECT_TRUE(area.Contains(frame->GetRect()))
        << frame->GetRect().x << "," << frame->GetRect().y << " " << frame->GetSize().x << "x"
        << frame->GetSize().y << " in " << area.width << "x" << area.height;
}
