#pragma once
#include <wx/string.h>

class wxStyledTextCtrl;

// Find and Replace in the program editor, with the find dialog's flags (wxFR_DOWN,
// wxFR_MATCHCASE, wxFR_WHOLEWORD). A search starts at the selection and wraps around the text
// once; a match is selected and scrolled into view.

// False when the text holds no match.
bool findInEditor(wxStyledTextCtrl& editor, const wxString& what, int flags);
// Replaces the selection when it is a match, then finds the next match. False when no match is
// left, or when the editor is read-only.
bool replaceInEditor(wxStyledTextCtrl& editor, const wxString& what, const wxString& with,
                     int flags);
// Replaces every match as one step of the undo history; the number replaced (0 when read-only).
int replaceAllInEditor(wxStyledTextCtrl& editor, const wxString& what, const wxString& with,
                       int flags);
