#pragma once
#include <wx/log.h>
#include <wx/msgdlg.h>

// The message box every question and report of the window uses. GTK's native box runs a loop of
// its own that nothing in the toolkit can end, so a signal or a session's logout would wait for
// the user's answer; this one runs the toolkit's modal loop, which endModalDialogs() ends.
using EndableMessageBox = wxGenericMessageDialog;

// The toolkit's log messages (wxLogError) shown in that same box, until the program is ending:
// from then on no box may hold it up, so they go to standard error instead.
class EndableLogGui : public wxLogGui {
  public:
    void toStandardError() { ending = true; }
    void Flush() override;

  protected:
    void DoShowSingleLogMessage(const wxString& message, const wxString& title, int style) override;

  private:
    bool ending = false;
};
