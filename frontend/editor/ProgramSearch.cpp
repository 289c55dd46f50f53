/*
 * Find and replace built on the styled control's search target, a range of the text kept apart
 * from the selection. A search sets the flags and the range, and a match narrows the target to
 * itself; the target is then selected or replaced. The selection is the only state carried between
 * calls: it says where the next search starts.
 */
#include "editor/ProgramSearch.h"

#include <wx/fdrepdlg.h>
#include <wx/stc/stc.h>

namespace {

int editorFlags(int flags) {
    int searchFlags = 0;
    if ((flags & wxFR_MATCHCASE) != 0) searchFlags |= wxSTC_FIND_MATCHCASE;
    if ((flags & wxFR_WHOLEWORD) != 0) searchFlags |= wxSTC_FIND_WHOLEWORD;
    return searchFlags;
}

// Searches from `from` towards `to` (backwards when `to` lies before `from`); on a match the
// editor's target holds it.
bool searchRange(wxStyledTextCtrl& editor, const wxString& what, int flags, int from, int to) {
    editor.SetSearchFlags(editorFlags(flags));
    editor.SetTargetRange(from, to);
    return editor.SearchInTarget(what) >= 0;
}

void selectTarget(wxStyledTextCtrl& editor) {
    const int start = editor.GetTargetStart();
    const int end = editor.GetTargetEnd();
    editor.EnsureVisible(editor.LineFromPosition(start));
    editor.SetSelection(start, end);
    editor.EnsureCaretVisible();
}

// Searches only inside the selection and wants the match to fill it: with "cat " selected, a
// search for "cat" succeeds but ends one position early, so the answer is false. When true, the
// target is left on the selection, ready for ReplaceTarget.
bool selectionMatches(wxStyledTextCtrl& editor, const wxString& what, int flags) {
    const int start = editor.GetSelectionStart();
    const int end = editor.GetSelectionEnd();
    return start != end && searchRange(editor, what, flags, start, end) &&
           editor.GetTargetStart() == start && editor.GetTargetEnd() == end;
}

}  // namespace

bool findInEditor(wxStyledTextCtrl& editor, const wxString& what, int flags) {
    if (what.empty()) return false;
    const int start = editor.GetSelectionStart();
    const int end = editor.GetSelectionEnd();
    const int length = editor.GetLength();
    // Wrapped around, the whole text: a match may also straddle the selection's edge.
    const bool found = (flags & wxFR_DOWN) != 0 ? searchRange(editor, what, flags, end, length) ||
                                                      searchRange(editor, what, flags, 0, length)
                                                : searchRange(editor, what, flags, start, 0) ||
                                                      searchRange(editor, what, flags, length, 0);
    if (found) selectTarget(editor);
    return found;
}

bool replaceInEditor(wxStyledTextCtrl& editor, const wxString& what, const wxString& with,
                     int flags) {
    if (what.empty() || !editor.IsEditable()) return false;
    if (selectionMatches(editor, what, flags)) {
        // Relies on the target set by selectionMatches; another search in between would move it.
        editor.ReplaceTarget(with);
        // The next search starts after the replacement (before it, searching up).
        const int at = (flags & wxFR_DOWN) != 0 ? editor.GetTargetEnd() : editor.GetTargetStart();
        editor.SetSelection(at, at);
    }
    return findInEditor(editor, what, flags);
}

int replaceAllInEditor(wxStyledTextCtrl& editor, const wxString& what, const wxString& with,
                       int flags) {
    if (what.empty() || !editor.IsEditable()) return 0;
    int replaced = 0;
    int from = 0;
    // One undo action round the loop lets a single undo take back all replacements.
    editor.BeginUndoAction();
    while (searchRange(editor, what, flags, from, editor.GetLength())) {
        editor.ReplaceTarget(with);
        // Going on behind the inserted text keeps the loop finite when the replacement contains
        // the search text, as with "a" replaced by "aa". The length is read anew on each pass
        // because replacing changes it.
        from = editor.GetTargetEnd();
        ++replaced;
    }
    editor.EndUndoAction();
    return replaced;
}
