#pragma once
#include <wx/log.h>
#include <wx/msgdlg.h>

// The message box every question and report of the window uses. GTK's native box runs a loop of
// its own that nothing in the toolkit can end, so a signal or a session's logout would wait for
// the user's answer; this one runs the toolkit's modal loop, which endModalDialogs() ends.
using EndableMessageBox = wxGenericMessageDialog;

// The toolkit's log messages (wxLogError) shown in that same box.
class EndableLogGui : public wxLogGui {
  protected:
    void DoShowSingleLogMessage(const wxString& message, const wxString& title, int style) override;
};
