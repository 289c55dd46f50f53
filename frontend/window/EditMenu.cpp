/*
 * Builds the Edit menu and carries out its commands on the program editor, including find, replace
 * and going to a line. Commands and find dialog events both arrive at the frame, where the
 * constructor binds them to this object. At most one find dialog is held at a time, either for
 * finding or for replacing. The search text and flags live in findData, outside the dialog, so
 * Find Next can repeat a search after the dialog has closed. Search outcomes worth telling go to
 * the frame's status bar.
 */
#include "window/EditMenu.h"

#include <wx/frame.h>
#include <wx/menu.h>

#include <algorithm>

#include "dialogs/Dialogs.h"
#include "editor/ProgramEditor.h"
#include "editor/ProgramSearch.h"
#include "window/CommandIds.h"
#include "window/MenuKeys.h"

// The bindings hold a plain pointer to this object, so it must live as long as the frame can
// deliver these events.
EditMenu::EditMenu(wxFrame& inFrame, ProgramEditor& inEditor, Dialogs& inDialogs)
    : frame(inFrame), editor(inEditor), dialogs(inDialogs) {
    for (int id : {ID_Undo, ID_Redo, ID_Cut, ID_Copy, ID_Paste, ID_SelectAll})
        frame.Bind(wxEVT_MENU, &EditMenu::OnEditCommand, this, id);
    frame.Bind(wxEVT_MENU, &EditMenu::OnFind, this, ID_Find);
    frame.Bind(wxEVT_MENU, &EditMenu::OnFindNext, this, ID_FindNext);
    frame.Bind(wxEVT_MENU, &EditMenu::OnReplace, this, ID_Replace);
    frame.Bind(wxEVT_MENU, &EditMenu::OnGoToLine, this, ID_GoToLine);
    // The find dialog is created with the frame as its parent and sends its events there. One
    // handler takes all five kinds and tells them apart by type.
    frame.Bind(wxEVT_FIND, &EditMenu::OnFindDialog, this);
    frame.Bind(wxEVT_FIND_NEXT, &EditMenu::OnFindDialog, this);
    frame.Bind(wxEVT_FIND_REPLACE, &EditMenu::OnFindDialog, this);
    frame.Bind(wxEVT_FIND_REPLACE_ALL, &EditMenu::OnFindDialog, this);
    frame.Bind(wxEVT_FIND_CLOSE, &EditMenu::OnFindDialog, this);
}

// The menu belongs to the caller until it is attached to a menu bar, which then owns it.
wxMenu* EditMenu::create() {
    auto* edit = new wxMenu(wxEmptyString, 0);
    edit->Append(ID_Undo, "&Undo\tCtrl+Z", "Undo the last change");
    // The label has room for one shortcut, so Ctrl+Y is added separately as a second key.
    addMenuKey(edit->Append(ID_Redo, "&Redo\tCtrl+Shift+Z", "Redo the change undone last"),
               wxACCEL_CTRL, 'Y');
    edit->AppendSeparator();
    edit->Append(ID_Cut, "Cu&t\tCtrl+X", "Cut the selection");
    edit->Append(ID_Copy, "&Copy\tCtrl+C", "Copy the selection");
    edit->Append(ID_Paste, "&Paste\tCtrl+V", "Paste in place of the selection");
    edit->Append(ID_SelectAll, "Select &All\tCtrl+A", "Select the whole program");
    edit->AppendSeparator();
    edit->Append(ID_Find, "&Find...\tCtrl+F", "Find text in the program");
    edit->Append(ID_FindNext, "Find &Next\tF3", "Find the next match");
    edit->Append(ID_Replace, "R&eplace...\tCtrl+H", "Replace text in the program");
    edit->Append(ID_GoToLine, "&Go to Line...\tCtrl+G", "Go to a line of the program");
    return edit;
}

// An empty result means the identifier is not handled here, which differs from false, a command
// that cannot act now. Find stays available in a read-only editor, while Replace needs an editable
// one.
std::optional<bool> EditMenu::enabled(int id) const {
    switch (id) {
        case ID_Undo:
            return editor.CanUndo();
        case ID_Redo:
            return editor.CanRedo();
        case ID_Cut:
            return editor.CanCut();
        case ID_Copy:
            return editor.CanCopy();
        case ID_Paste:
            return editor.CanPaste();
        case ID_SelectAll:
            return editor.GetLength() > 0;
        case ID_Replace:
            return editor.IsEditable();
        case ID_Find:
        case ID_FindNext:
        case ID_GoToLine:
            return true;
        default:
            return std::nullopt;
    }
}

void EditMenu::OnEditCommand(wxCommandEvent& event) {
    // A command that cannot act now may still arrive by its key.
    if (!enabled(event.GetId()).value_or(false)) return;
    switch (event.GetId()) {
        case ID_Undo:
            editor.Undo();
            break;
        case ID_Redo:
            editor.Redo();
            break;
        case ID_Cut:
            editor.Cut();
            break;
        case ID_Copy:
            editor.Copy();
            break;
        case ID_Paste:
            editor.Paste();
            break;
        case ID_SelectAll:
            editor.SelectAll();
            break;
    }
    editor.SetFocus();
}

void EditMenu::OnFind(wxCommandEvent&) {
    showFindDialog(false);
}

void EditMenu::OnReplace(wxCommandEvent&) {
    // Checked here as well because the shortcut can arrive while the menu item is greyed.
    if (editor.IsEditable()) showFindDialog(true);
}

void EditMenu::OnFindNext(wxCommandEvent&) {
    // Without an earlier search there is nothing to repeat, so the dialog opens instead.
    if (findData.GetFindString().empty())
        showFindDialog(false);
    else
        findText(findData.GetFindString(), findData.GetFlags());
}

void EditMenu::showFindDialog(bool replace) {
    // Whether the dialog offers replacing is fixed when it is created, so switching between Find
    // and Replace means closing one and making another. A dialog already of the right kind is only
    // raised and keeps the text typed in it.
    if (findDialog && findDialogReplaces != replace) closeFindDialog();
    if (!findDialog) {
        // A selection on one line is what the user most likely looks for.
        const wxString selected = editor.GetSelectedText();
        if (!selected.empty() && !selected.Contains("\n")) findData.SetFindString(selected);
        // The dialog keeps the pointer to findData, which therefore has to outlive it.
        findDialog = new wxFindReplaceDialog(&frame, &findData, replace ? "Replace" : "Find",
                                             replace ? wxFR_REPLACEDIALOG : 0);
        findDialogReplaces = replace;
    }
    findDialog->Show();
    findDialog->Raise();
}

void EditMenu::OnFindDialog(wxFindDialogEvent& event) {
    const wxEventType type = event.GetEventType();
    const wxString what = event.GetFindString();
    const int flags = event.GetFlags();
    // Find Next (F3) repeats the dialog's last search.
    if (type != wxEVT_FIND_CLOSE) {
        findData.SetFindString(what);
        findData.SetFlags(flags);
    }
    if (type == wxEVT_FIND || type == wxEVT_FIND_NEXT) {
        // Find and Find Next are treated alike, since the flags passed along already carry the
        // direction and the matching options.
        findText(what, flags);
    } else if (type == wxEVT_FIND_REPLACE) {
        if (!replaceInEditor(editor, what, event.GetReplaceString(), flags))
            say(wxString::Format("\"%s\" not found", what));
    } else if (type == wxEVT_FIND_REPLACE_ALL) {
        // Zero replacements are reported as a count too, not as "not found".
        const int replaced = replaceAllInEditor(editor, what, event.GetReplaceString(), flags);
        say(wxString::Format("%d replaced", replaced));
    } else if (type == wxEVT_FIND_CLOSE) {
        closeFindDialog();
    }
}

// Destroyed later by the toolkit: forgotten at once, so that Find makes a new one.
void EditMenu::closeFindDialog() {
    // Destroy is used rather than delete because this can run inside the dialog's own close event.
    // With no dialog open the call does nothing.
    if (findDialog) findDialog->Destroy();
    findDialog = nullptr;
}

void EditMenu::findText(const wxString& what, int flags) {
    if (!findInEditor(editor, what, flags)) say(wxString::Format("\"%s\" not found", what));
}

void EditMenu::say(const wxString& text) {
    frame.SetStatusText(text, 0);
}

void EditMenu::OnGoToLine(wxCommandEvent&) {
    const int lines = editor.GetLineCount();
    // The user sees lines counted from 1, the editor counts from 0; hence the 1 added here and
    // taken off again below.
    const int current = editor.GetCurrentLine() + 1;
    int chosen = 0;
    if (!dialogs.askLineNumber(&frame, current, lines, chosen)) return;
    // A number out of range goes to the nearest line: in a program of 40 lines, 100 becomes 40 and
    // showLine gets 39. A cancelled question has already returned, leaving the cursor and focus
    // alone.
    editor.showLine(std::clamp(chosen, 1, lines) - 1);
    editor.SetFocus();
}
