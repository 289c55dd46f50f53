#include "EndableMessageBox.h"

#include <wx/app.h>

void EndableLogGui::DoShowSingleLogMessage(const wxString& message, const wxString& title,
                                           int style) {
    EndableMessageBox box(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, message, title, style);
    box.ShowModal();
}
