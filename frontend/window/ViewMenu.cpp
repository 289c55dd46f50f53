/*
 * Builds the View menu and, in a separate step, binds its commands on the frame; the two halves
 * meet only in the command ids. Zoom commands act on the editor, page commands select a notebook
 * page by index. The handlers hold references, so the editor and the notebook must live as long as
 * the frame can deliver these commands.
 */
#include "window/ViewMenu.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stc/stc.h>

#include "window/CommandIds.h"

namespace {

constexpr int ownSize = 0;  // the editor's zoom without enlargement

// The page commands in the notebook's page order.
constexpr int pageCommands[] = {ID_ShowGeneratorPage, ID_ShowErrorPage, ID_ShowTimelinePage};

}  // namespace

wxMenu* newViewMenu() {
    auto* view = new wxMenu(wxEmptyString, 0);
    // Plus is shifted on most keyboards: Ctrl with "=" enlarges as well.
    view->Append(ID_ZoomIn, "Zoom &In\tCtrl++", "Make the program's text larger")
        ->AddExtraAccel(wxAcceleratorEntry(wxACCEL_CTRL, '=', ID_ZoomIn));
    view->Append(ID_ZoomOut, "Zoom &Out\tCtrl+-", "Make the program's text smaller");
    view->Append(ID_ZoomReset, "&Reset Zoom\tCtrl+0", "Show the program's text at its own size");
    view->AppendSeparator();
    view->Append(ID_ShowGeneratorPage, "&Generator Output\tCtrl+1",
                 "Show the Generator output page");
    view->Append(ID_ShowErrorPage, "&Error Messages\tCtrl+2", "Show the Error messages page");
    view->Append(ID_ShowTimelinePage, "&Timeline\tCtrl+3", "Show the Timeline page");
    return view;
}

void bindViewMenu(wxFrame& frame, wxStyledTextCtrl& editor, wxNotebook& pages) {
    frame.Bind(
        wxEVT_MENU, [&editor](wxCommandEvent&) { editor.ZoomIn(); }, ID_ZoomIn);
    frame.Bind(
        wxEVT_MENU, [&editor](wxCommandEvent&) { editor.ZoomOut(); }, ID_ZoomOut);
    frame.Bind(
        wxEVT_MENU, [&editor](wxCommandEvent&) { editor.SetZoom(ownSize); }, ID_ZoomReset);
    // A command's place in pageCommands is the page it selects: ID_ShowTimelinePage has index 2
    // and brings up the third page. Capturing page by value gives each handler its own index.
    for (std::size_t page = 0; page < std::size(pageCommands); ++page)
        frame.Bind(
            wxEVT_MENU, [&pages, page](wxCommandEvent&) { pages.SetSelection(page); },
            pageCommands[page]);
}
