// The main window as it stands after start: labels, pages, menus, tool bar, status bar, and
// the routing of every command to its handler.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <cstdlib>

#include "CommandIds.h"
#include "FrameFixture.h"

using Label = DisplayTarget::Label;

namespace {

class WindowTest : public FrameFixture {
  protected:
    void SetUp() override {
        FrameFixture::SetUp();
        writeSettings({{"port", "COM1"}});
        openFrame();
    }
};

}  // namespace

TEST_F(WindowTest, StartShowsCaptionsOnlyTheGeneratorPageAndNoErrors) {
    const std::pair<Label, const char*> captions[] = {
        {Label::chAFreq, "Chan A frequency:"},
        {Label::chADuty, "Chan A duty     :"},
        {Label::chAWave, "Chan A wave     :"},
        {Label::chBFreq, "Chan B frequency:"},
        {Label::chBDuty, "Chan B duty     :"},
        {Label::timeDisplay, "Time       total:             remaining:"},
        {Label::offset, "Offset          :"},
        {Label::status, "Status          :"},
    };
    for (const auto& [which, caption] : captions) EXPECT_EQ(labelText(which), caption);
    EXPECT_EQ(peer().errorLabel()->GetLabelText(), "No errors");
    EXPECT_EQ(peer().notebook()->GetSelection(), 0);
    ASSERT_EQ(peer().notebook()->GetPageCount(), 3u);
    EXPECT_EQ(peer().notebook()->GetPageText(0), "Generator output");
    EXPECT_EQ(peer().notebook()->GetPageText(1), "Error messages");
    EXPECT_EQ(peer().notebook()->GetPageText(2), "Timeline");
    EXPECT_EQ(frame->GetTitle(), "Zelt");
    EXPECT_TRUE(peer().editor()->IsEditable());
    EXPECT_TRUE(peer().editor()->StyleGetFont(wxSTC_STYLE_DEFAULT).IsFixedWidth());
}

TEST_F(WindowTest, EditorHasTheFocus) {
    EXPECT_TRUE(pumpUntil([this] { return wxWindow::FindFocus() == peer().editor(); }, 3000));
}

TEST_F(WindowTest, GeneratorPageStacksEightLabelsInOrderWithTheirFontAndColours) {
    const wxColour cyan(0, 255, 255), green(128, 255, 128), white(255, 255, 255);
    const std::pair<Label, wxColour> expected[] = {
        {Label::chAFreq, cyan},      {Label::chADuty, cyan},  {Label::chAWave, cyan},
        {Label::chBFreq, green},     {Label::chBDuty, green}, {Label::offset, white},
        {Label::timeDisplay, white}, {Label::status, white},
    };
    wxSizerItemList& items = peer().generatorPanel()->GetSizer()->GetChildren();
    ASSERT_EQ(items.size(), 8u);
    std::size_t index = 0;
    for (wxSizerItem* item : items) {
        const auto& [which, colour] = expected[index++];
        wxStaticText* label = peer().label(which);
        EXPECT_EQ(item->GetWindow(), label) << "position " << index;
        EXPECT_EQ(label->GetForegroundColour(), colour) << label->GetLabelText();
        EXPECT_EQ(label->GetBackgroundColour(), *wxBLACK) << label->GetLabelText();
        wxFont font = label->GetFont();
        EXPECT_EQ(font.GetPointSize(), 12);
        EXPECT_TRUE(font.IsFixedWidth()) << label->GetLabelText();
        EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_NORMAL);
        EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
    }
    EXPECT_EQ(peer().generatorPanel()->GetBackgroundColour(), *wxBLACK);
}

TEST_F(WindowTest, MenusCarryTheirLabelsHelpStringsAndAccelerators) {
    struct Entry {
        int id;
        const char* label;
        const char* help;
        int acceleratorKey;  // 0: none
    };
    const Entry entries[] = {
        {ID_New, "&New\tAlt-N", "Create new file", 'N'},
        {ID_Open, "&Open\tAlt-O", "Open an existing file", 'O'},
        {ID_Save, "&Save\tAlt-S", "Save current file", 'S'},
        {ID_SaveAs, "Save &As...\tAlt-A", "Save current file", 'A'},
        {ID_Export, "Export", "", 0},
        {ID_ExportPalm, "&Palm Format...", "Export file to Palm format", 0},
        {ID_Run, "&Run\tAlt-R", "Run current program", 'R'},
        {ID_Stop, "Sto&p\tAlt-T", "Stop current program", 'T'},
        {ID_Pause, "&Pause\tAlt-P", "Pause current program", 'P'},
        {ID_Hold, "Hold\tAlt-H", "Hold current frequency", 'H'},
        {ID_Skip, "Skip\tAlt-K", "Skip current frequency", 'K'},
        {ID_Properties, "Properties...", "Edit properties", 0},
        {ID_Recent, "Open &Recent", "Open a recently used file", 0},
        {ID_Quit, "E&xit\tAlt-X", "Exit Zelt", 'X'},
        {ID_Help, "&Help...", "Show Help", 0},
        {ID_About, "&About...\tAlt-B", "Show about dialog", 'B'},
    };
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 2u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Help");
    for (const Entry& entry : entries) {
        wxMenuItem* item = bar->FindItem(entry.id);
        ASSERT_NE(item, nullptr) << entry.label;
        EXPECT_EQ(item->GetItemLabel(), entry.label);
        EXPECT_EQ(item->GetHelp(), entry.help) << entry.label;
        EXPECT_FALSE(item->IsCheckable()) << entry.label;
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (entry.acceleratorKey == 0) {
            EXPECT_EQ(accel, nullptr) << entry.label;
        } else {
            ASSERT_NE(accel, nullptr) << entry.label;
            EXPECT_EQ(accel->GetFlags(), wxACCEL_ALT) << entry.label;
            EXPECT_EQ(accel->GetKeyCode(), entry.acceleratorKey) << entry.label;
        }
    }
}

TEST_F(WindowTest, FileMenuKeepsItsOrderWithSeparators) {
    const int order[] = {ID_New,         ID_Open,       ID_Recent,      ID_Save,
                         ID_SaveAs,      ID_Export,     wxID_SEPARATOR, ID_Run,
                         ID_Stop,        ID_Pause,      ID_Hold,        ID_Skip,
                         wxID_SEPARATOR, ID_Properties, wxID_SEPARATOR, ID_Quit};
    wxMenu* fileMenu = frame->GetMenuBar()->GetMenu(0);
    ASSERT_EQ(fileMenu->GetMenuItemCount(), std::size(order));
    std::size_t index = 0;
    for (wxMenuItem* item : fileMenu->GetMenuItems()) {
        if (order[index] == wxID_SEPARATOR)
            EXPECT_TRUE(item->IsSeparator()) << "position " << index;
        else
            EXPECT_EQ(item->GetId(), order[index]) << "position " << index;
        ++index;
    }
    wxMenu* helpMenu = frame->GetMenuBar()->GetMenu(1);
    ASSERT_EQ(helpMenu->GetMenuItemCount(), 2u);
    EXPECT_EQ(helpMenu->FindItemByPosition(0)->GetId(), ID_Help);
    EXPECT_EQ(helpMenu->FindItemByPosition(1)->GetId(), ID_About);
}

TEST_F(WindowTest, ToolBarOffersFiveTextToolsWithTheirHelp) {
    struct Tool {
        int id;
        const char* label;
        const char* shortHelp;
        const char* longHelp;
        bool hasPicture;
    };
    const Tool tools[] = {
        {ID_Run, "Run", "Run program", "Run Program", true},
        {ID_Stop, "Stop", "Stop program", "Stop Program", true},
        {ID_Pause, "Pause", "Pause program", "Pause Program", true},
        {ID_Hold, "Hold", "Hold frequency", "Hold on current frequency", false},
        {ID_Skip, "Skip", "Skip frequency", "Skip frequency", true},
    };
    wxToolBar* bar = frame->GetToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->HasFlag(wxTB_TEXT));
    EXPECT_TRUE(bar->HasFlag(wxTB_NOICONS));
    ASSERT_EQ(bar->GetToolsCount(), std::size(tools));
    for (std::size_t position = 0; position < std::size(tools); ++position) {
        const Tool& tool = tools[position];
        EXPECT_EQ(bar->GetToolPos(tool.id), static_cast<int>(position)) << tool.label;
        const wxToolBarToolBase* item = bar->FindById(tool.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetLabel(), tool.label);
        EXPECT_EQ(item->GetShortHelp(), tool.shortHelp);
        EXPECT_EQ(item->GetLongHelp(), tool.longHelp);
        EXPECT_EQ(item->GetNormalBitmap().IsOk(), tool.hasPicture) << tool.label;
        if (tool.hasPicture) {
            EXPECT_EQ(item->GetNormalBitmap().GetWidth(), 16);
            EXPECT_EQ(item->GetNormalBitmap().GetHeight(), 16);
        }
    }
}

TEST_F(WindowTest, StatusBarHasTwoFieldsAndTheWindowAnIcon) {
    wxStatusBar* statusBar = frame->GetStatusBar();
    ASSERT_NE(statusBar, nullptr);
    EXPECT_EQ(statusBar->GetFieldsCount(), 2);
    EXPECT_TRUE(frame->GetIcon().IsOk());
    EXPECT_EQ(frame->GetIcon().GetWidth(), 32);
}

TEST_F(WindowTest, EditorAndNotebookShareTheHeightAndTheWindowKeepsItsMinimum) {
    // Tall enough for the output labels, so that neither half is held at its minimum height.
    frame->SetSize(wxSize(640, 720));
    auto heightDifference = [this] {
        return std::abs(peer().editor()->GetSize().GetHeight() -
                        peer().notebook()->GetSize().GetHeight());
    };
    pumpUntil([&] { return heightDifference() <= 1; }, 3000);
    EXPECT_LE(heightDifference(), 1);
    wxSize minimum = frame->GetMinSize();
    frame->SetSize(wxSize(100, 100));
    EXPECT_GE(frame->GetSize().GetWidth(), minimum.GetWidth());
    EXPECT_GE(frame->GetSize().GetHeight(), minimum.GetHeight());
}

// Each command reaches its own handler: the handlers that ask something say what they ask.
TEST_F(WindowTest, CommandsReachTheirHandlers) {
    command(ID_Open);
    command(ID_SaveAs);
    command(ID_ExportPalm);
    ASSERT_EQ(dialogs.fileRequests.size(), 3u);
    EXPECT_EQ(dialogs.fileRequests[0].message, "Open a program file");
    EXPECT_EQ(dialogs.fileRequests[1].message, "Save program file");
    EXPECT_EQ(dialogs.fileRequests[2].message, "Enter Palm file name (31 char max)");

    command(ID_Save);  // no current file: asks like Save As
    ASSERT_EQ(dialogs.fileRequests.size(), 4u);
    EXPECT_EQ(dialogs.fileRequests[3].message, "Save program file");

    command(ID_Properties);
    ASSERT_EQ(dialogs.portRequests.size(), 1u);
    EXPECT_EQ(dialogs.portRequests[0].caption, "Select Serial Port");

    command(ID_About);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "About Zelt");

    peer().editor()->SetValue("1000\n");
    ASSERT_TRUE(peer().editor()->IsModified());
    dialogs.answerSaveChanges(Dialogs::UnsavedAnswer::discard);
    command(ID_New);
    EXPECT_EQ(dialogs.saveChangesQuestions.size(), 1u);
    EXPECT_TRUE(peer().editor()->IsEmpty());
}

TEST_F(WindowTest, CloseBoxAndExitEndTheWindow) {
    closeFrame();
    EXPECT_FALSE(frame);

    openFrame();
    command(ID_Quit);
    EXPECT_TRUE(pumpUntil([this] { return !frame; }));
}
