#pragma once
#include <wx/string.h>

// The words of a box about a file that failed: what failed, which file, and the system's reason,
// all in the box's own text rather than behind its Details.

// Why the file at `path` cannot be read: the system's reason at the first step that fails
// (open, then read), or `fallback` when both succeed.
wxString readProblem(const wxString& path, const wxString& fallback);

// "<sentence>\n\n<path>: <reason>".
wxString fileProblemText(const wxString& sentence, const wxString& path, const wxString& reason);
