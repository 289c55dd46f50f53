/*
 * Carries out the Edit commands on the program editor and keeps at most one find dialog.
 * editCommandEnabled decides whether a command can act, and OnEditCommand asks it again before
 * acting. Find and Replace open the dialog through showFindDialog; the dialog's events come back
 * to OnFindDialog, which stores the search in findData and then searches or replaces. Find Next
 * reads findData, so it works on after the dialog has closed.
 */
#include <wx/fdrepdlg.h>

#include <algorithm>

#include "window/CommandIds.h"
#include "window/MyFrame.h"
#include "editor/ProgramSearch.h"

// The Edit menu acts on the program editor with the editor's own operations; whatever changes
// the text is greyed while a run keeps the editor read-only.
std::optional<bool> MyFrame::editCommandEnabled(int id) const {
    switch (id) {
        case ID_Undo:
            return m_pTextCtrl->CanUndo();
        case ID_Redo:
            return m_pTextCtrl->CanRedo();
        case ID_Cut:
            return m_pTextCtrl->CanCut();
        case ID_Copy:
            return m_pTextCtrl->CanCopy();
        case ID_Paste:
            return m_pTextCtrl->CanPaste();
        case ID_SelectAll:
            return m_pTextCtrl->GetLength() > 0;
        case ID_Replace:
            return m_pTextCtrl->IsEditable();
        // These only read the text or move in it, so a read-only editor does not grey them.
        case ID_Find:
        case ID_FindNext:
        case ID_GoToLine:
            return true;
        default:
            // Not the same as false: the id is no Edit command at all. OnEditCommand does nothing
            // in either case.
            return std::nullopt;
    }
}

void MyFrame::OnEditCommand(wxCommandEvent& event) {
    // A command that cannot act now may still arrive by its key.
    if (!editCommandEnabled(event.GetId()).value_or(false)) return;
    switch (event.GetId()) {
        case ID_Undo:
            m_pTextCtrl->Undo();
            break;
        case ID_Redo:
            m_pTextCtrl->Redo();
            break;
        case ID_Cut:
            m_pTextCtrl->Cut();
            break;
        case ID_Copy:
            m_pTextCtrl->Copy();
            break;
        case ID_Paste:
            m_pTextCtrl->Paste();
            break;
        case ID_SelectAll:
            m_pTextCtrl->SelectAll();
            break;
    }
    m_pTextCtrl->SetFocus();
}

void MyFrame::OnFind(wxCommandEvent&) {
    showFindDialog(false);
}

void MyFrame::OnReplace(wxCommandEvent&) {
    if (m_pTextCtrl->IsEditable()) showFindDialog(true);
}

void MyFrame::OnFindNext(wxCommandEvent&) {
    // With nothing searched for yet there is nothing to repeat, so the dialog asks first.
    if (findData.GetFindString().empty())
        showFindDialog(false);
    else
        findText(findData.GetFindString(), findData.GetFlags());
}

void MyFrame::showFindDialog(bool replace) {
    // The dialog's kind is fixed when it is made, so changing between Find and Replace takes a new
    // one; closeFindDialog clears the pointer, which lets the next test make it.
    if (findDialog && findDialogReplaces != replace) closeFindDialog();
    if (!findDialog) {
        // A selection on one line is what the user most likely looks for.
        const wxString selected = m_pTextCtrl->GetSelectedText();
        if (!selected.empty() && !selected.Contains("\n")) findData.SetFindString(selected);
        // The dialog works on findData through this pointer, so findData must outlive it.
        findDialog = new wxFindReplaceDialog(this, &findData, replace ? "Replace" : "Find",
                                             replace ? wxFR_REPLACEDIALOG : 0);
        findDialogReplaces = replace;
    }
    findDialog->Show();
    findDialog->Raise();
}

void MyFrame::OnFindDialog(wxFindDialogEvent& event) {
    const wxEventType type = event.GetEventType();
    const wxString what = event.GetFindString();
    const int flags = event.GetFlags();
    // Find Next (F3) repeats the dialog's last search.
    if (type != wxEVT_FIND_CLOSE) {
        findData.SetFindString(what);
        findData.SetFlags(flags);
    }
    if (type == wxEVT_FIND || type == wxEVT_FIND_NEXT) {
        findText(what, flags);
    } else if (type == wxEVT_FIND_REPLACE) {
        // False means nothing was replaced, and is reported as a failed search is.
        if (!replaceInEditor(*m_pTextCtrl, what, event.GetReplaceString(), flags))
            SetStatusText(wxString::Format("\"%s\" not found", what), 0);
    } else if (type == wxEVT_FIND_REPLACE_ALL) {
        const int replaced =
            replaceAllInEditor(*m_pTextCtrl, what, event.GetReplaceString(), flags);
        SetStatusText(wxString::Format("%d replaced", replaced), 0);
    } else if (type == wxEVT_FIND_CLOSE) {
        closeFindDialog();
    }
}

// Destroyed later by the toolkit: forgotten at once, so that Find makes a new one.
void MyFrame::closeFindDialog() {
    if (findDialog) findDialog->Destroy();
    findDialog = nullptr;
}

void MyFrame::findText(const wxString& what, int flags) {
    if (!findInEditor(*m_pTextCtrl, what, flags))
        SetStatusText(wxString::Format("\"%s\" not found", what), 0);
}

void MyFrame::OnGoToLine(wxCommandEvent&) {
    const int lines = m_pTextCtrl->GetLineCount();
    const int current = m_pTextCtrl->GetCurrentLine() + 1;
    int chosen = 0;
    if (!dialogs->askLineNumber(this, current, lines, chosen)) return;
    // The user counts lines from 1, the editor from 0. In a program of 20 lines, 50 is clamped to
    // 20 and shows index 19; 0 becomes 1 and shows index 0.
    m_pTextCtrl->showLine(std::clamp(chosen, 1, lines) - 1);
    m_pTextCtrl->SetFocus();
}
