#include <wx/filename.h>
#include <wx/log.h>

#include <cstdio>

#include "dialogs/ModalDialogs.h"
#include "window/MyFrame.h"
#include "document/RecoveryFile.h"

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
// the file they belonged to; declined, they are gone. A file that cannot be trusted or restored
// stays where it is, and the user learns why.
void MyFrame::offerRecovery() {
    const RecoveryFile recovery(settingsPath());
    RecoveryFile::Contents kept;
    wxString problem;
    if (!recovery.read(kept, problem)) {
        if (!problem.empty()) refuseRecovery(recovery, problem);
        return;
    }
    const wxString name =
        kept.origin.empty() ? wxString("Untitled") : wxFileName(kept.origin).GetFullName();
    if (dialogs->askYesNo(this, DialogRequests::recoveryText(name),
                          DialogRequests::recoveryCaption)) {
        if (!restoreEdits(kept.text)) {
            refuseRecovery(recovery, "the editor did not take the whole text");
            return;
        }
        fileName = kept.origin.empty() ? wxString() : name;
        curPath = kept.origin;
        showTitle();
    }
    recovery.discard();
}

// The kept text as unsaved edits; true once the editor holds all of it. Added rather than set,
// so that a NUL in it does not end the text.
bool MyFrame::restoreEdits(const wxString& text) {
    m_pTextCtrl->ClearAll();
    m_pTextCtrl->AddText(text);
    m_pTextCtrl->GotoPos(0);
    const wxScopedCharBuffer bytes = text.utf8_str();
    return static_cast<std::size_t>(m_pTextCtrl->GetTextLength()) == bytes.length() &&
           (text.empty() || m_pTextCtrl->IsModified());
}

void MyFrame::refuseRecovery(const RecoveryFile& recovery, const wxString& reason) {
    dialogs->showMessage(this, DialogRequests::recoveryRefusedText(recovery.path(), reason),
                         DialogRequests::recoveryCaption, wxOK | wxICON_WARNING);
}
