#include "helpview/HelpController.h"

#include <wx/html/helpfrm.h>

#include "window/FirstShow.h"

wxHtmlHelpFrame* HelpController::CreateHelpFrame(wxHtmlHelpData* data) {
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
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
