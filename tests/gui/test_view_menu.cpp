// The View menu: the editor's zoom and a command per page of the notebook.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/notebook.h>

#include <memory>

#include "window/CommandIds.h"
#include "FrameFixture.h"

namespace {

// Drives the View menu by sending command ids to an open frame and reads the effect back from the
// widgets: the editor's zoom, the notebook's selection, the menu items' labels and accelerators.
// Each test gets its own frame, and the settings are written before it opens, so that they are in
// place when it starts.
class ViewMenuTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        writeSettings({{"port", "COM1"}});
        openFrame();
    }
};

}  // namespace

TEST_F(ViewMenuTest, ZoomGrowsShrinksAndResetsTheEditorsText) {
    ProgramEditor* editor = peer().editor();
    ASSERT_EQ(editor->GetZoom(), 0);
    command(ID_ZoomIn);
    command(ID_ZoomIn);
    EXPECT_EQ(editor->GetZoom(), 2);
    command(ID_ZoomOut);
    EXPECT_EQ(editor->GetZoom(), 1);
    command(ID_ZoomReset);
    EXPECT_EQ(editor->GetZoom(), 0);
    // From 0 one step out gives -1, so the reset is checked from below zero as well as from above.
    command(ID_ZoomOut);
    EXPECT_EQ(editor->GetZoom(), -1);
    command(ID_ZoomReset);
    EXPECT_EQ(editor->GetZoom(), 0);
}

TEST_F(ViewMenuTest, EachPageCommandBringsItsPageToTheFront) {
    // The start page, the generator's, comes last: asked for first, it would pass even if its
    // command did nothing.
    const std::pair<int, const char*> pages[] = {
        {ID_ShowTimelinePage, "Timeline"},
        {ID_ShowErrorPage, "Error messages"},
        {ID_ShowGeneratorPage, "Generator output"},
    };
    for (const auto& [id, title] : pages) {
        command(id);
        const int shown = peer().notebook()->GetSelection();
        ASSERT_NE(shown, wxNOT_FOUND);
        EXPECT_EQ(peer().notebook()->GetPageText(shown), title);
    }
}

TEST_F(ViewMenuTest, TheMenuSitsBetweenEditAndHelpWithItsKeys) {
    wxMenuBar* bar = frame->GetMenuBar();
    const int view = bar->FindMenu("View");
    ASSERT_NE(view, wxNOT_FOUND);
    EXPECT_EQ(bar->GetMenuLabel(view - 1), "&Edit");
    EXPECT_EQ(bar->GetMenuLabel(view + 1), "&Help");
    struct Entry {
        int id;
        const char* label;
        int key;
    };
    // What follows the "+" after Ctrl is the key itself, so "Ctrl++" is expected as '+' and
    // "Ctrl+-" as '-'.
    const Entry entries[] = {
        {ID_ZoomIn, "Zoom &In\tCtrl++", '+'},
        {ID_ZoomOut, "Zoom &Out\tCtrl+-", '-'},
        {ID_ZoomReset, "&Reset Zoom\tCtrl+0", '0'},
        {ID_ShowGeneratorPage, "&Generator Output\tCtrl+1", '1'},
        {ID_ShowErrorPage, "&Error Messages\tCtrl+2", '2'},
        {ID_ShowTimelinePage, "&Timeline\tCtrl+3", '3'},
    };
    for (const Entry& entry : entries) {
        wxMenuItem* item = bar->GetMenu(view)->FindItem(entry.id);
        ASSERT_NE(item, nullptr) << entry.label;
        EXPECT_EQ(item->GetItemLabel(), entry.label);
        // GetAccel hands over a new object, or null for an item without a key, so the test owns
        // and frees it.
        const std::unique_ptr<wxAcceleratorEntry> accel{item->GetAccel()};
        ASSERT_NE(accel, nullptr) << entry.label;
        EXPECT_EQ(accel->GetFlags(), wxACCEL_CTRL) << entry.label;
        EXPECT_EQ(accel->GetKeyCode(), entry.key) << entry.label;
    }
}
