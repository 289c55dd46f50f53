#include <wx/filename.h>

#include "HelpBook.h"
#include "MyFrame.h"

void MyFrame::OnHelp(wxCommandEvent&) {
    // One controller for the window's life: the book is added once.
    if (!helpBookAdded)
        helpBookAdded = help.AddBook(wxFileName(findHelpBook(helpBookCandidates(appPath))), true);
    help.DisplayContents();
}

void MyFrame::OnAbout(wxCommandEvent&) {
    wxString model;
    if (runControls.isRunning()) {
        // Identifying now would close and reopen the port under the running program.
        model = runDevName;
    } else {
        if (!dIO.readID()) dIO.readID();
        model = dIO.devName;
    }
    dialogs->showMessage(this, wxString::Format("Zelt 2.2.1  %s", model), "About Zelt",
                         wxOK | wxICON_INFORMATION);
}
