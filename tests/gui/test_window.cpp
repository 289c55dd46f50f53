// The main window as it stands after start: labels, pages, menus, tool bar, status bar, and
// the routing of every command to its handler.
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "window/CommandIds.h"
#include "FrameFixture.h"

using Label = DisplayTarget::Label;

namespace {

// Checks a freshly opened frame against tables of what it should show, then sends it commands and
// looks at what they change. Every test starts from settings that name a port, written before the
// frame opens. Tests reach the widgets through peer(), while the questions that handlers ask are
// read from the lists in dialogs, which grow over a test. Whatever the toolkit or window manager
// finishes later is awaited with pumpUntil, since it needs the event loop to run. Tests that close
// the window call openFrame again before they touch its widgets.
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
    // The count is asserted so that the page indices 0 to 2 used below exist.
    ASSERT_EQ(peer().notebook()->GetPageCount(), 3u);
    EXPECT_EQ(peer().notebook()->GetPageText(0), "Generator output");
    EXPECT_EQ(peer().notebook()->GetPageText(1), "Error messages");
    EXPECT_EQ(peer().notebook()->GetPageText(2), "Timeline");
    EXPECT_EQ(frame->GetTitle(), "Zelt");
    EXPECT_TRUE(peer().editor()->IsEditable());
    EXPECT_TRUE(peer().editor()->StyleGetFont(wxSTC_STYLE_DEFAULT).IsFixedWidth());
}

TEST_F(WindowTest, EditorHasTheFocus) {
    // Focus arrives through events after the window is shown, so the test lets the loop run for up
    // to three seconds instead of looking once.
    EXPECT_TRUE(pumpUntil([this] { return wxWindow::FindFocus() == peer().editor(); }, 3000));
}

TEST_F(WindowTest, GeneratorPageStacksEightLabelsInOrderWithTheirFontAndColours) {
    const wxColour cyan(0, 255, 255), green(128, 255, 128), white(255, 255, 255);
    // The table's order is the order on the page from top to bottom, with the offset above the
    // time. Moving a label on the page means moving its row here.
    const std::pair<Label, wxColour> expected[] = {
        {Label::chAFreq, cyan},      {Label::chADuty, cyan},  {Label::chAWave, cyan},
        {Label::chBFreq, green},     {Label::chBDuty, green}, {Label::offset, white},
        {Label::timeDisplay, white}, {Label::status, white},
    };
    wxSizerItemList& items = peer().generatorPanel()->GetSizer()->GetChildren();
    // A ninth item would make the loop read past the end of the table, so a wrong count ends the
    // test here.
    ASSERT_EQ(items.size(), 8u);
    std::size_t index = 0;
    for (wxSizerItem* item : items) {
        // The index moves on before the checks, so the failure text counts from one: the first
        // label is reported as position 1.
        const auto& [which, colour] = expected[index++];
        wxStaticText* label = peer().label(which);
        // Comparing the window pointers proves that the label peer() returns is the very one laid
        // out at this place, not just one with the same text.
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

// The File menu keeps its Alt keys in its labels; the keys desktop programs share come as
// second keys. Pause and Hold are check items.
TEST_F(WindowTest, MenusCarryTheirLabelsHelpStringsAndKeys) {
    struct Key {
        int flags;
        int code;
    };
    struct Entry {
        int id;
        const char* label;
        const char* help;
        std::vector<Key> keys;  // the label's first
        bool checkable;
    };
    const int alt = wxACCEL_ALT, ctrl = wxACCEL_CTRL, shift = wxACCEL_SHIFT;
    // Labels are compared raw, with their "&" and the key after the tab. An empty key list says
    // that the item must have no key at all, neither in its label nor as an extra one.
    const Entry entries[] = {
        {ID_New, "&New\tAlt-N", "Create new file", {{alt, 'N'}, {ctrl, 'N'}}, false},
        {ID_Open, "&Open\tAlt-O", "Open an existing file", {{alt, 'O'}, {ctrl, 'O'}}, false},
        {ID_Save, "&Save\tAlt-S", "Save current file", {{alt, 'S'}, {ctrl, 'S'}}, false},
        {ID_SaveAs,
         "Save &As...\tAlt-A",
         "Save current file",
         {{alt, 'A'}, {ctrl | shift, 'S'}},
         false},
        {ID_Export, "&Export", "", {}, false},
        {ID_ExportPalm, "&Palm Format...", "Export file to Palm format", {}, false},
        {ID_Run, "&Run\tAlt-R", "Run current program", {{alt, 'R'}}, false},
        {ID_Stop, "S&top\tAlt-T", "Stop current program", {{alt, 'T'}}, false},
        {ID_Pause, "&Pause\tAlt-P", "Pause current program", {{alt, 'P'}}, true},
        {ID_Hold, "&Hold\tAlt-H", "Hold current frequency", {{alt, 'H'}}, true},
        {ID_Skip, "S&kip\tAlt-K", "Skip current frequency", {{alt, 'K'}}, false},
        {ID_Properties, "Propert&ies...", "Edit properties", {}, false},
        {ID_Recent, "Open Re&cent", "Open a recently used file", {}, false},
        {ID_Quit, "E&xit\tAlt-X", "Exit Zelt", {{alt, 'X'}, {ctrl, 'Q'}}, false},
        {ID_Undo, "&Undo\tCtrl+Z", "Undo the last change", {{ctrl, 'Z'}}, false},
        {ID_Redo,
         "&Redo\tCtrl+Shift+Z",
         "Redo the change undone last",
         {{ctrl | shift, 'Z'}, {ctrl, 'Y'}},
         false},
        {ID_Cut, "Cu&t\tCtrl+X", "Cut the selection", {{ctrl, 'X'}}, false},
        {ID_Copy, "&Copy\tCtrl+C", "Copy the selection", {{ctrl, 'C'}}, false},
        {ID_Paste, "&Paste\tCtrl+V", "Paste in place of the selection", {{ctrl, 'V'}}, false},
        {ID_SelectAll, "Select &All\tCtrl+A", "Select the whole program", {{ctrl, 'A'}}, false},
        {ID_Find, "&Find...\tCtrl+F", "Find text in the program", {{ctrl, 'F'}}, false},
        {ID_FindNext, "Find &Next\tF3", "Find the next match", {{wxACCEL_NORMAL, WXK_F3}}, false},
        {ID_Replace, "R&eplace...\tCtrl+H", "Replace text in the program", {{ctrl, 'H'}}, false},
        {ID_GoToLine,
         "&Go to Line...\tCtrl+G",
         "Go to a line of the program",
         {{ctrl, 'G'}},
         false},
        {ID_Help, "&Help...", "Show Help", {}, false},
        {ID_About, "&About...\tAlt-B", "Show about dialog", {{alt, 'B'}}, false},
    };
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1), "&Edit");
    EXPECT_EQ(bar->GetMenuLabel(2), "&View");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Help");
    for (const Entry& entry : entries) {
        // The bar searches all its menus and their submenus for the id, so the table need not say
        // which menu holds an item.
        wxMenuItem* item = bar->FindItem(entry.id);
        ASSERT_NE(item, nullptr) << entry.label;
        EXPECT_EQ(item->GetItemLabel(), entry.label);
        EXPECT_EQ(item->GetHelp(), entry.help) << entry.label;
        EXPECT_EQ(item->IsCheckable(), entry.checkable) << entry.label;
        // Collects the item's keys in the table's order: the one from the label, then the extra
        // ones as they were added. For Save As the label's Alt-A gives {alt, 'A'} and the extra
        // key gives {ctrl | shift, 'S'}. GetAccel returns null for a label without a key, and the
        // list then starts with the extras.
        std::vector<Key> keys;
        if (std::unique_ptr<wxAcceleratorEntry> accel{item->GetAccel()})
            keys.push_back({accel->GetFlags(), accel->GetKeyCode()});
        for (const wxAcceleratorEntry& extra : item->GetExtraAccels())
            keys.push_back({extra.GetFlags(), extra.GetKeyCode()});
        // Both lists are indexed together below, so they must be equally long first.
        ASSERT_EQ(keys.size(), entry.keys.size()) << entry.label;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(keys[i].flags, entry.keys[i].flags) << entry.label << " key " << i;
            EXPECT_EQ(keys[i].code, entry.keys[i].code) << entry.label << " key " << i;
        }
    }
}

namespace {

// The letter after a single "&" of a label, lower-cased; 0 when it has none.
wxChar mnemonicOf(const wxString& label) {
    // Writing the bound as i + 1 < length keeps label[i + 1] in range and lets an empty label fall
    // through to 0; length() - 1 would wrap round there. A lone "&" at the very end counts as no
    // mnemonic.
    for (std::size_t i = 0; i + 1 < label.length(); ++i) {
        if (label[i] != '&') continue;
        // A doubled "&" stands for a literal ampersand, so both are stepped over. In "Fish &&
        // &Chips" the pair at 5 and 6 is skipped and the "&" at 8 gives 'c'; without the extra
        // step the one at 6 would yield the space after it.
        if (label[i + 1] == '&') {
            ++i;
            continue;
        }
        return wxTolower(label[i + 1]);
    }
    return 0;
}

// Every item of `menu` and of its submenus has a mnemonic, and none shares one with another
// item of its menu.
void expectDistinctMnemonics(wxMenu* menu, const wxString& name) {
    std::map<wxChar, wxString> taken;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator()) continue;
        // Drops the key text after the tab, so that only the visible label is searched and named
        // in messages: "Zoom &In\tCtrl++" becomes "Zoom &In". A label without a tab is kept whole.
        const wxString label = item->GetItemLabel().BeforeFirst('\t');
        const wxChar letter = mnemonicOf(label);
        EXPECT_NE(letter, 0) << name << ": " << label << " has no mnemonic";
        // On a clash emplace leaves the first entry in place and returns it, which lets the
        // message name both labels. A missing mnemonic is entered as 0 too, so a second item
        // without one is also reported as a clash.
        const auto [where, fresh] = taken.emplace(letter, label);
        EXPECT_TRUE(fresh) << name << ": " << label << " and " << where->second << " share "
                           << wxString(letter, 1);
        // The call builds its own map, so a submenu may reuse letters of the menu it hangs from.
        if (item->IsSubMenu()) expectDistinctMnemonics(item->GetSubMenu(), label);
    }
}

}  // namespace

TEST_F(WindowTest, NoTwoItemsOfAMenuShareAMnemonic) {
    wxMenuBar* bar = frame->GetMenuBar();
    std::map<wxChar, wxString> menus;
    for (std::size_t i = 0; i < bar->GetMenuCount(); ++i) {
        const wxString title = bar->GetMenuLabel(i);
        // The titles form a group of their own, apart from the items: "&File" and "&Find..." may
        // both use 'f'.
        EXPECT_TRUE(menus.emplace(mnemonicOf(title), title).second) << title;
        expectDistinctMnemonics(bar->GetMenu(i), title);
    }
    // The check sees a clash: "Sto&p" beside "&Pause" was one.
    EXPECT_EQ(mnemonicOf("Sto&p"), mnemonicOf("&Pause"));
    EXPECT_EQ(mnemonicOf("Fish && &Chips"), 'c');
}

TEST_F(WindowTest, ToolBarOffersSixTextToolsWithTheirHelp) {
    struct Tool {
        int id;
        const char* label;
        const char* shortHelp;
        const char* longHelp;
        bool hasPicture;
        wxItemKind kind;  // Pause and Hold stay pressed while they act
    };
    // A tool's row number is also its expected position on the bar, so the rows must stay in the
    // order shown.
    const Tool tools[] = {
        {ID_Run, "Run", "Run program", "Run Program", true, wxITEM_NORMAL},
        {ID_Resume, "Resume", "Resume program", "Resume Program from where its last run ended",
         true, wxITEM_NORMAL},
        {ID_Stop, "Stop", "Stop program", "Stop Program", true, wxITEM_NORMAL},
        {ID_Pause, "Pause", "Pause program", "Pause Program", true, wxITEM_CHECK},
        {ID_Hold, "Hold", "Hold frequency", "Hold on current frequency", false, wxITEM_CHECK},
        {ID_Skip, "Skip", "Skip frequency", "Skip frequency", true, wxITEM_NORMAL},
    };
    wxToolBar* bar = frame->GetToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->HasFlag(wxTB_TEXT));
    // With both flags the bar shows words only, though most tools carry a bitmap as well; the
    // pictures are checked below all the same.
    EXPECT_TRUE(bar->HasFlag(wxTB_NOICONS));
    // Separators count as tools in wxWidgets, so this equality also means that the bar has none.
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
        EXPECT_EQ(item->GetKind(), tool.kind) << tool.label;
        // Hold has no valid bitmap, and a size can be asked only of a valid one.
        if (tool.hasPicture) {
            EXPECT_EQ(item->GetNormalBitmap().GetWidth(), 16);
            EXPECT_EQ(item->GetNormalBitmap().GetHeight(), 16);
        }
    }
}

// Messages and how the last run ended; the time; the port and the model.
TEST_F(WindowTest, StatusBarHasThreeFieldsAndTheWindowAnIcon) {
    wxStatusBar* statusBar = frame->GetStatusBar();
    ASSERT_NE(statusBar, nullptr);
    EXPECT_EQ(statusBar->GetFieldsCount(), 3);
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
    // They differ by the splitter's sash between them.
    const int sash = peer().splitter()->GetSashSize();
    // The result is not checked here because the comparison after it repeats the condition and
    // prints the real heights when it fails. The extra pixel allows for a height that does not
    // divide evenly.
    pumpUntil([&] { return heightDifference() <= sash + 1; }, 3000);
    EXPECT_LE(heightDifference(), sash + 1);
    wxSize minimum = frame->GetMinSize();
    frame->SetSize(wxSize(100, 100));
    EXPECT_GE(frame->GetSize().GetWidth(), minimum.GetWidth());
    EXPECT_GE(frame->GetSize().GetHeight(), minimum.GetHeight());
}

// Each command reaches its own handler: the handlers that ask something say what they ask.
TEST_F(WindowTest, CommandsReachTheirHandlers) {
    // The three commands run before anything is checked, and the requests are then read in the
    // same order. A command routed to the wrong handler shows up as a wrong message at its index.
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
    // The message may be recorded only after the command has returned, so it is awaited; the exact
    // count after it rules out a second box.
    ASSERT_TRUE(pumpUntil([this] { return !dialogs.messages.empty(); }));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "About Zelt");

    // New asks about unsaved changes only if there are some, so the editor is filled first. The
    // answer is set before the command because the question comes up while it is handled. After
    // discard the editor must be empty.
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

    // The first window is gone, so the menu's way out needs a new one.
    openFrame();
    command(ID_Quit);
    // The toolkit destroys a top-level window later, from its event loop, so `frame` may still be
    // set when the command returns.
    EXPECT_TRUE(pumpUntil([this] { return !frame; }));
}

// However small the window is made, the splitter's halves show every label of the generator.
TEST_F(WindowTest, EveryGeneratorLabelShowsInTheSmallestWindow) {
    // The request is meant to fall below the frame's minimum, so the size that results is the
    // smallest the window allows.
    frame->SetSize(wxSize(100, 100));
    wxPanel* panel = peer().generatorPanel();
    using L = DisplayTarget::Label;
    for (L which : {L::chAFreq, L::chADuty, L::chAWave, L::chBFreq, L::chBDuty, L::offset,
                    L::timeDisplay, L::status}) {
        SCOPED_TRACE(static_cast<int>(which));
        // GetBottom is the last pixel row inside the label, hence the strict comparison: in a
        // panel 200 high a label ending at row 199 shows whole, one ending at 200 does not. Both
        // sides are read anew on each try, as the layout may still be settling.
        EXPECT_TRUE(pumpUntil(
            [&] { return peer().label(which)->GetRect().GetBottom() < panel->GetClientSize().y; },
            3000))
            << peer().label(which)->GetRect().GetBottom() << " in " << panel->GetClientSize().y;
    }
}

// The window comes back with the size, position, maximised state and splitter it was left with.
TEST_F(WindowTest, SizePositionMaximisedStateAndSplitterAreRemembered) {
    const wxRect placed(80, 90, 700, 560);
    frame->SetSize(placed);
    ASSERT_TRUE(pumpUntil([this, &placed] { return frame->GetSize() == placed.GetSize(); }));
    // The window manager places the frame after it sizes it: the position kept is the placed one.
    ASSERT_TRUE(pumpUntil([this, &placed] { return frame->GetPosition() == placed.GetPosition(); }))
        << frame->GetPosition().x << "," << frame->GetPosition().y;
    // The sash is moved only after the frame has its final size, so that a late resize cannot
    // shift it before the window closes.
    peer().splitter()->SetSashPosition(150);
    const wxPoint position = frame->GetPosition();
    closeFrame();

    // A new frame has only what the closed one left behind to go by, so matching values here show
    // that they were both kept and read back.
    openFrame();
    EXPECT_TRUE(pumpUntil([this, &placed] { return frame->GetSize() == placed.GetSize(); }))
        << frame->GetSize().x << "x" << frame->GetSize().y;
    EXPECT_TRUE(pumpUntil([this, &position] { return frame->GetPosition() == position; }, 3000))
        << frame->GetPosition().x << "," << frame->GetPosition().y;
    EXPECT_EQ(peer().splitter()->GetSashPosition(), 150);
    EXPECT_FALSE(frame->IsMaximized());

    frame->Maximize();
    // The window manager maximises in its own time. Closing before that is done could record the
    // ordinary state, and the last check would then fail for the wrong reason.
    ASSERT_TRUE(pumpUntil([this] { return frame->IsMaximized(); }));
    closeFrame();
    openFrame();
    EXPECT_TRUE(pumpUntil([this] { return frame->IsMaximized(); }));
}
