/*
 * Builds the main window's menu bar, its run tool bar and its accelerator table. All three meet in
 * the command ids: a tool or a key sends the same id as its menu item, so one handler in the frame
 * serves them all. The menus are made with new and handed upwards, submenu to menu and menu to
 * bar, and whoever holds the parent then owns them; the bar itself goes to the caller. The recent
 * files list keeps a pointer to its submenu.
 */
#include "window/MainMenus.h"

#include <wx/accel.h>
#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <iterator>

#include "look/ToolBarPictures.h"
#include "window/CommandIds.h"
#include "window/EditMenu.h"
#include "window/MenuKeys.h"
#include "window/ViewMenu.h"

namespace {

wxMenu* newExportMenu() {
    auto* exportMenu = new wxMenu(wxEmptyString, 0);
    exportMenu->Append(ID_ExportPalm, "&Palm Format...", "Export file to Palm format");
    return exportMenu;
}

wxMenu* newFileMenu(wxFileHistory& recent) {
    auto* fileMenu = new wxMenu(wxEmptyString, 0);
    // The part of the label after the tab is the item's first key, shown beside it; addMenuKey
    // adds a second for the same id, so Alt+N and Ctrl+N both send ID_New.
    addMenuKey(fileMenu->Append(ID_New, "&New\tAlt-N", "Create new file"), wxACCEL_CTRL, 'N');
    addMenuKey(fileMenu->Append(ID_Open, "&Open\tAlt-O", "Open an existing file"), wxACCEL_CTRL,
               'O');
    auto* recentMenu = new wxMenu(wxEmptyString, 0);
    fileMenu->Append(ID_Recent, "Open Re&cent", recentMenu, "Open a recently used file");
    fileMenu->Append(ID_OpenExample, "Open Exa&mple...", "Open one of the example programs");
    // UseMenu only registers the submenu for later changes of the list; AddFilesToMenu puts in the
    // files the list already holds.
    recent.UseMenu(recentMenu);
    recent.AddFilesToMenu(recentMenu);
    addMenuKey(fileMenu->Append(ID_Save, "&Save\tAlt-S", "Save current file"), wxACCEL_CTRL, 'S');
    addMenuKey(fileMenu->Append(ID_SaveAs, "Save &As...\tAlt-A", "Save current file"),
               wxACCEL_CTRL | wxACCEL_SHIFT, 'S');
    fileMenu->Append(ID_Export, "&Export", newExportMenu(), wxEmptyString);
    fileMenu->AppendSeparator();
    fileMenu->Append(ID_Run, "&Run\tAlt-R", "Run current program");
    fileMenu->Append(ID_Resume, "Res&ume", "Resume current program from where its last run ended");
    fileMenu->Append(ID_RunFromHere, "Run &from here",
                     "Run current program from the line of the cursor");
    fileMenu->Append(ID_Stop, "S&top\tAlt-T", "Stop current program");
    // Pause and Hold exist twice under one id, as check items here and as toggle tools in the tool
    // bar. A click flips only the one clicked, so the other has to be set by code.
    fileMenu->AppendCheckItem(ID_Pause, "&Pause\tAlt-P", "Pause current program");
    fileMenu->AppendCheckItem(ID_Hold, "&Hold\tAlt-H", "Hold current frequency");
    fileMenu->Append(ID_Skip, "S&kip\tAlt-K", "Skip current frequency");
    fileMenu->AppendSeparator();
    fileMenu->Append(ID_Properties, "Propert&ies...", "Edit properties");
    fileMenu->AppendSeparator();
    addMenuKey(fileMenu->Append(ID_Quit, "E&xit\tAlt-X", "Exit Zelt"), wxACCEL_CTRL, 'Q');
    return fileMenu;
}

wxMenu* newHelpMenu() {
    auto* helpMenu = new wxMenu(wxEmptyString, 0);
    helpMenu->Append(ID_Help, "&Help...", "Show Help");
    helpMenu->Append(ID_About, "&About...\tAlt-B", "Show about dialog");
    return helpMenu;
}

}  // namespace

wxMenuBar* newMainMenuBar(wxFileHistory& recent) {
    auto* menuBar = new wxMenuBar;
    menuBar->Append(newFileMenu(recent), "&File");
    menuBar->Append(EditMenu::create(), "&Edit");
    menuBar->Append(newViewMenu(), "&View");
    menuBar->Append(newHelpMenu(), "&Help");
    return menuBar;
}

void createRunToolBar(wxFrame& frame) {
    // Text without icons: the tools show their labels only, which is why Hold can do with a null
    // bitmap.
    wxToolBar* toolBar = frame.CreateToolBar(
        wxBORDER_NONE | wxTB_HORIZONTAL | wxTB_TEXT | wxTB_NOICONS, wxID_ANY, "toolBar");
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
    // Must follow the last AddTool; tools added later need another Realize to appear.
    toolBar->Realize();
}

void bindMainWindowKeys(wxFrame& frame) {
    wxAcceleratorEntry keys[] = {
        wxAcceleratorEntry(wxACCEL_ALT, 'H', ID_Hold),
        wxAcceleratorEntry(wxACCEL_NORMAL, WXK_F1, ID_Help),
    };
    // This replaces the frame's whole table, so a further window key belongs in the array above,
    // whose size is counted here.
    frame.SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(std::size(keys)), keys));
}
