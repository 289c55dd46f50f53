#include <wx/filename.h>
#include <wx/log.h>

#include <cstdio>

#include "ModalDialogs.h"
#include "MyFrame.h"
#include "RecoveryFile.h"

// Asked to end by the session or a signal: the run stops at once (even under an open message
// box), the edits go to the recovery file, and the window closes as its close box does, without
// a question.
void MyFrame::endWithoutAsking() {
    if (endingWithoutAsking) return;
    endingWithoutAsking = true;
    runControls.stop();
    keepUnsavedEdits();
    endModalDialogs();
    CallAfter([this] { Close(true); });
}

void MyFrame::keepUnsavedEdits() {
    if (!m_pTextCtrl->IsModified()) return;
    wxString problem;
    const RecoveryFile recovery(settingsPath());
    if (recovery.keep({m_pTextCtrl->GetValue(), curPath}, problem)) {
        // Kept: closing has nothing left to ask about.
        m_pTextCtrl->DiscardEdits();
        return;
    }
    // Nobody may be left to read a message box; the terminal or the session's log may be.
    std::fprintf(stderr, "zelt: the unsaved changes could not be kept in %s: %s\n",
                 recovery.path().utf8_str().data(), problem.utf8_str().data());
}

// Edits kept when the window last ended without asking come back as edits, not yet saved, of
// the file they belonged to; declined, they are gone.
void MyFrame::offerRecovery() {
    const RecoveryFile recovery(settingsPath());
    RecoveryFile::Contents kept;
    if (!recovery.read(kept)) return;
    const wxString name =
        kept.origin.empty() ? wxString("Untitled") : wxFileName(kept.origin).GetFullName();
    if (dialogs->askYesNo(this, DialogRequests::recoveryText(name),
                          DialogRequests::recoveryCaption)) {
        m_pTextCtrl->SetValue(kept.text);
        fileName = kept.origin.empty() ? wxString() : name;
        curPath = kept.origin;
        showTitle();
    }
    recovery.discard();
}
