#include "helpview/HelpController.h"

#include <wx/config.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/treectrl.h>

#include "window/FirstShow.h"
#include "window/FirstWindowSize.h"

namespace {

// The toolkit opens the books folded: each shows its chapters, and the page shown its place.
void unfoldContents(wxHtmlHelpWindow& window) {
    wxTreeCtrl* tree = window.GetTreeCtrl();
    if (tree == nullptr || !tree->GetRootItem().IsOk()) return;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId book = tree->GetFirstChild(tree->GetRootItem(), cookie); book.IsOk();
         book = tree->GetNextChild(tree->GetRootItem(), cookie))
        tree->Expand(book);
    window.NotifyPageChanged();
}

}  // namespace

wxHtmlHelpFrame* HelpController::CreateHelpFrame(wxHtmlHelpData* data) {
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    if (!remembersSize()) placeFirstTime(*frame, wxSize(firstWidth, firstHeight));
    prepareFirstShow(*frame);
    // Escape closes the help window as it closes a dialog; the key reaches the frame before the
    // page, the contents or the search field take it.
    frame->Bind(wxEVT_CHAR_HOOK, [frame](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && event.GetModifiers() == wxMOD_NONE)
            frame->Close();
        else
            event.Skip();
    });
    return frame;
}

bool HelpController::DisplayContents() {
    const bool shown = wxHtmlHelpController::DisplayContents();
    if (wxHtmlHelpWindow* window = GetHelpWindow()) unfoldContents(*window);
    return shown;
}

// The frame reads its width as "hcW" below the controller's root.
bool HelpController::remembersSize() const {
    if (m_Config == nullptr) return false;
    return m_Config->HasEntry(m_ConfigRoot.empty() ? wxString("hcW") : "/" + m_ConfigRoot + "/hcW");
}
