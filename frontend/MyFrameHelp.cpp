#include <wx/filename.h>

#include "HelpBook.h"
#include "MyFrame.h"
#include "ZeltVersion.h"

void MyFrame::OnHelp(wxCommandEvent&) {
    // One controller for the window's life: the book is added once.
    if (helpBook.empty()) {
        const wxString book = findHelpBook(helpBookCandidates(appPath));
        if (help.AddBook(wxFileName(book), true)) helpBook = book;
    }
    help.DisplayContents();
}

void MyFrame::OnAbout(wxCommandEvent&) {
    wxString model;
    if (runActive()) {
        // Identifying now would close and reopen the port under the running program.
        model = runDevName;
    } else {
        if (!dIO.readID()) dIO.readID();
        model = dIO.devName;
    }
    dialogs->showMessage(this, DialogRequests::aboutText(zeltVersion, model),
                         DialogRequests::aboutCaption, wxOK | wxICON_INFORMATION);
}
