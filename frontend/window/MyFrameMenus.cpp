#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <iterator>

#include "window/CommandAvailability.h"
#include "window/CommandIds.h"
#include "window/MyFrame.h"
#include "look/ToolBarPictures.h"
#include "window/ViewMenu.h"

namespace {

// A second key for an item whose label shows its first.
void addKey(wxMenuItem* item, int flags, int key) {
    item->AddExtraAccel(wxAcceleratorEntry(flags, key, item->GetId()));
}

wxMenu* newExportMenu() {
    auto* exportMenu = new wxMenu(wxEmptyString, 0);
    exportMenu->Append(ID_ExportPalm, "&Palm Format...", "Export file to Palm format");
    return exportMenu;
}

wxMenu* newEditMenu() {
    auto* edit = new wxMenu(wxEmptyString, 0);
    edit->Append(ID_Undo, "&Undo\tCtrl+Z", "Undo the last change");
    addKey(edit->Append(ID_Redo, "&Redo\tCtrl+Shift+Z", "Redo the change undone last"),
           wxACCEL_CTRL, 'Y');
    edit->AppendSeparator();
    edit->Append(ID_Cut, "Cu&t\tCtrl+X", "Cut the selection");
    edit->Append(ID_Copy, "&Copy\tCtrl+C", "Copy the selection");
    edit->Append(ID_Paste, "&Paste\tCtrl+V", "Paste in place of the selection");
    edit->Append(ID_SelectAll, "Select &All\tCtrl+A", "Select the whole program");
    edit->AppendSeparator();
    edit->Append(ID_Find, "&Find...\tCtrl+F", "Find text in the program");
    edit->Append(ID_FindNext, "Find &Next\tF3", "Find the next match");
    edit->Append(ID_Replace, "R&eplace...\tCtrl+H", "Replace text in the program");
    edit->Append(ID_GoToLine, "&Go to Line...\tCtrl+G", "Go to a line of the program");
    return edit;
}

}  // namespace

// The File menu keeps its Alt keys; the keys desktop programs share come on top.
void MyFrame::createMenus() {
    auto* fileMenu = new wxMenu(wxEmptyString, 0);
    addKey(fileMenu->Append(ID_New, "&New\tAlt-N", "Create new file"), wxACCEL_CTRL, 'N');
    addKey(fileMenu->Append(ID_Open, "&Open\tAlt-O", "Open an existing file"), wxACCEL_CTRL, 'O');
    auto* recentMenu = new wxMenu(wxEmptyString, 0);
    fileMenu->Append(ID_Recent, "Open Re&cent", recentMenu, "Open a recently used file");
    fileMenu->Append(ID_OpenExample, "Open Exa&mple...", "Open one of the example programs");
    recentFiles.UseMenu(recentMenu);
    recentFiles.AddFilesToMenu(recentMenu);
    addKey(fileMenu->Append(ID_Save, "&Save\tAlt-S", "Save current file"), wxACCEL_CTRL, 'S');
    addKey(fileMenu->Append(ID_SaveAs, "Save &As...\tAlt-A", "Save current file"),
           wxACCEL_CTRL | wxACCEL_SHIFT, 'S');
    fileMenu->Append(ID_Export, "&Export", newExportMenu(), wxEmptyString);
    fileMenu->AppendSeparator();
    fileMenu->Append(ID_Run, "&Run\tAlt-R", "Run current program");
    fileMenu->Append(ID_Resume, "Res&ume", "Resume current program from where its last run ended");
    fileMenu->Append(ID_RunFromHere, "Run &from here",
                     "Run current program from the line of the cursor");
    fileMenu->Append(ID_Stop, "S&top\tAlt-T", "Stop current program");
    fileMenu->AppendCheckItem(ID_Pause, "&Pause\tAlt-P", "Pause current program");
    fileMenu->AppendCheckItem(ID_Hold, "&Hold\tAlt-H", "Hold current frequency");
    fileMenu->Append(ID_Skip, "S&kip\tAlt-K", "Skip current frequency");
    fileMenu->AppendSeparator();
    fileMenu->Append(ID_Properties, "Propert&ies...", "Edit properties");
    fileMenu->AppendSeparator();
    addKey(fileMenu->Append(ID_Quit, "E&xit\tAlt-X", "Exit Zelt"), wxACCEL_CTRL, 'Q');

    auto* helpMenu = new wxMenu(wxEmptyString, 0);
    helpMenu->Append(ID_Help, "&Help...", "Show Help");
    helpMenu->Append(ID_About, "&About...\tAlt-B", "Show about dialog");

    auto* menuBar = new wxMenuBar;
    menuBar->Append(fileMenu, "&File");
    menuBar->Append(newEditMenu(), "&Edit");
    menuBar->Append(newViewMenu(), "&View");
    menuBar->Append(helpMenu, "&Help");
    SetMenuBar(menuBar);
    bindViewMenu(*this, *m_pTextCtrl, *consoleTab);
    // Menu items and tools ask the window whether they can act.
    Bind(wxEVT_UPDATE_UI, &MyFrame::OnUpdateCommand, this);
}

// Pause and Hold are toggles: pressed while the run is paused or held.
void MyFrame::createToolBar() {
    wxToolBar* toolBar = CreateToolBar(wxBORDER_NONE | wxTB_HORIZONTAL | wxTB_TEXT | wxTB_NOICONS,
                                       wxID_ANY, "toolBar");
    toolBar->AddTool(ID_Run, "Run", ToolBarPictures::play(), wxNullBitmap, wxITEM_NORMAL,
                     "Run program", "Run Program");
    toolBar->AddTool(ID_Resume, "Resume", ToolBarPictures::resume(), wxNullBitmap, wxITEM_NORMAL,
                     "Resume program", "Resume Program from where its last run ended");
    toolBar->AddTool(ID_Stop, "Stop", ToolBarPictures::stop(), wxNullBitmap, wxITEM_NORMAL,
                     "Stop program", "Stop Program");
    toolBar->AddTool(ID_Pause, "Pause", ToolBarPictures::pause(), wxNullBitmap, wxITEM_CHECK,
                     "Pause program", "Pause Program");
    toolBar->AddTool(ID_Hold, "Hold", wxNullBitmap, wxNullBitmap, wxITEM_CHECK, "Hold frequency",
                     "Hold on current frequency");
    toolBar->AddTool(ID_Skip, "Skip", ToolBarPictures::fwdStep(), wxNullBitmap, wxITEM_NORMAL,
                     "Skip frequency", "Skip frequency");
    toolBar->Realize();
}

// The window's own keys come before the menu bar's: on GTK the Help menu's mnemonic would
// otherwise take Alt+H from Hold. F1 opens the help book, as on other Linux programs.
void MyFrame::bindKeys() {
    wxAcceleratorEntry keys[] = {
        wxAcceleratorEntry(wxACCEL_ALT, 'H', ID_Hold),
        wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F1, ID_Help),
    };
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
}

// Greys what cannot act now and shows whether the run is paused or held.
void MyFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
    if (const auto run = availabilityDuringRun(event.GetId(), runControls.state(), canResume())) {
        event.Enable(run->enabled);
        if (event.GetId() == ID_Pause || event.GetId() == ID_Hold) event.Check(run->checked);
        return;
    }
    if (const std::optional<bool> edit = editCommandEnabled(event.GetId())) {
        event.Enable(*edit);
        return;
    }
    event.Skip();
}
