/*
 * Shows the toolkit's queued log messages in an endable modal box, or writes them to standard
 * error once the program is ending.
 */
#include "dialogs/EndableMessageBox.h"

#include <wx/app.h>

#include <cstdio>

void EndableLogGui::DoShowSingleLogMessage(const wxString& message, const wxString& title,
                                           int style) {
    EndableMessageBox box(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, message, title, style);
    box.ShowModal();
}

void EndableLogGui::Flush() {
    if (!ending) {
        wxLogGui::Flush();
        return;
    }
    for (const wxString& message : m_aMessages)
        std::fprintf(stderr, "zelt: %s\n", message.utf8_str().data());
    std::fflush(stderr);
    // Emptying the queue here keeps the next flush from printing the same messages again.
    Clear();
}
