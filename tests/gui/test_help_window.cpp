// The help window F1 opens: at a size that shows a page beside the contents, the contents
// unfolded to the page shown, a size kept by the help controller's configuration winning.
#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/sstream.h>
#include <wx/treectrl.h>

#include <filesystem>
#include <memory>

#include "FrameFixture.h"
#include "files/DataDir.h"
#include "window/CommandIds.h"

namespace {

class HelpWindowTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        writeSettings({{"port", "COM1"}});
        // The book lies where an install puts it relative to the executable.
        const std::filesystem::path installed =
            (appDir + "/" + relativeDataDir() + "/help").utf8_string();
        std::filesystem::create_directories(installed);
        std::filesystem::copy(ZELT_SOURCE_DIR "/help", installed);
        openFrame();
    }

    wxFrame* openHelp() {
        command(ID_Help);
        wxFrame* shown = nullptr;
        pumpUntil([&] {
            shown = peer().help().GetFrame();
            return shown != nullptr && shown->IsShown();
        });
        return shown;
    }
    static wxRect clientAreaOf(wxWindow* window) {
        const int index = wxDisplay::GetFromWindow(window);
        return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    }

    // Outlives the window, whose help controller writes its frame's place to it at the end.
    std::unique_ptr<wxFileConfig> kept;
};

}  // namespace

TEST_F(HelpWindowTest, OpensLargeEnoughWithTheContentsUnfoldedToThePageShown) {
    wxFrame* help = openHelp();
    ASSERT_NE(help, nullptr);
    const wxRect area = clientAreaOf(help);
    ASSERT_GE(area.width, 900) << "the test display is too small to tell";
    ASSERT_GE(area.height, 650);
    EXPECT_GE(help->GetSize().x, 900);
    EXPECT_GE(help->GetSize().y, 650);
    EXPECT_LE(help->GetSize().x, area.width);
    EXPECT_LE(help->GetSize().y, area.height);

    wxHtmlHelpWindow& window = *peer().help().GetHelpWindow();
    EXPECT_TRUE(window.GetHtmlWindow()->GetOpenedPage().EndsWith("index.html"))
        << window.GetHtmlWindow()->GetOpenedPage();
    wxTreeCtrl* tree = window.GetTreeCtrl();
    ASSERT_NE(tree, nullptr);
    // The book shows its chapters, and the page shown is selected among them.
    wxTreeItemIdValue cookie;
    const wxTreeItemId book = tree->GetFirstChild(tree->GetRootItem(), cookie);
    ASSERT_TRUE(book.IsOk());
    EXPECT_TRUE(tree->IsExpanded(book));
    EXPECT_GT(tree->GetChildrenCount(book, false), 5u);
    const wxTreeItemId page = tree->GetSelection();
    ASSERT_TRUE(page.IsOk());
    EXPECT_TRUE(page == book || tree->GetItemParent(page) == book) << tree->GetItemText(page);
}

TEST_F(HelpWindowTest, ASizeTheControllerKeepsWins) {
    wxStringInputStream stored("[help]\nhcX=20\nhcY=30\nhcW=640\nhcH=500\n");
    kept = std::make_unique<wxFileConfig>(stored);
    peer().help().UseConfig(kept.get(), "help");
    wxFrame* help = openHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_LT(help->GetSize().x, 900);
    EXPECT_LT(help->GetSize().y, 650);
}
