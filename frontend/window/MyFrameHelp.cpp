#include <wx/filename.h>

#include "helpview/HelpBook.h"
#include "window/MyFrame.h"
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
    if (runActive()) {
        // Identifying now would close and reopen the port under the running program.
        showAbout(runDevName);
        return;
    }
    if (askingLink) {
        // The link is being asked: About asks again once it is free, unless a run took it.
        afterAsking.push_back([this] {
            wxCommandEvent again;
            OnAbout(again);
        });
        return;
    }
    // A silent generator takes two replies' time-outs: off the window's thread, the box
    // opens with the answer.
    identifyThen(2, [this](const std::optional<IdentifiedGenerator>& answer) {
        showAbout(wxString::FromUTF8(answer ? answer->name : GeneratorModel::kNoDevice));
    });
}

void MyFrame::showAbout(const wxString& model) {
    dialogs->showMessage(this, DialogRequests::aboutText(zeltVersion, model),
                         DialogRequests::aboutCaption, wxOK | wxICON_INFORMATION);
}
