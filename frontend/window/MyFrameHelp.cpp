#include <wx/filename.h>

#include "ZeltVersion.h"
#include "dialogs/ModalDialogs.h"
#include "document/ProgramDocument.h"
#include "helpview/HelpBook.h"
#include "run/GeneratorLink.h"
#include "run/WindowRun.h"
#include "window/MyFrame.h"

// Exit closes as the close box does, with the same questions.
void MyFrame::OnQuit(wxCommandEvent&) {
    Close();
}

void MyFrame::OnHelp(wxCommandEvent&) {
    // One controller for the window's life: the book is added once.
    if (helpBook.empty()) {
        const wxString book = findHelpBook(helpBookCandidates(document->appPath()));
        if (help.AddBook(wxFileName(book), true)) helpBook = book;
    }
    help.DisplayContents();
}

void MyFrame::OnAbout(wxCommandEvent&) {
    if (runActive()) {
        // Identifying now would close and reopen the port under the running program.
        showAbout(run->generatorName());
        return;
    }
    // The link is being asked: About asks again once it is free, unless a run took it.
    if (link->queueWhileAsking([this] {
            wxCommandEvent again;
            OnAbout(again);
        }))
        return;
    // A silent generator takes two replies' time-outs: off the window's thread, the box
    // opens with the answer.
    link->identifyThen(2, [this](const std::optional<IdentifiedGenerator>& answer) {
        showAbout(wxString::FromUTF8(answer ? answer->name : GeneratorModel::kNoDevice));
    });
}

void MyFrame::showAbout(const wxString& model) {
    dialogs->showMessage(this, DialogRequests::aboutText(zeltVersion, model),
                         DialogRequests::aboutCaption, wxOK | wxICON_INFORMATION);
}

// Asked to end by the session or a signal: the run stops at once (even under an open message
// box), the edits go to the recovery file, and the window closes as its close box does, without
// a question.
void MyFrame::endWithoutAsking() {
    if (endingWithoutAsking) return;
    endingWithoutAsking = true;
    run->stop();
    document->keepUnsavedEdits();
    endModalDialogs();
    CallAfter([this] { Close(true); });
}
