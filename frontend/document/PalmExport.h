#pragma once
#include <wx/string.h>

#include <functional>

class Dialogs;
class ProgramDocument;
class wxWindow;

// The Palm export as the window offers it.

// `path` with ".pdb" appended when its name has no extension.
wxString withPalmExtension(const wxString& path);
// False, with the reason in `problem`, when `program` is too large for the database's record.
bool palmRecordFits(const wxString& program, wxString& problem);
// Export > Palm Format: asks for the file (beside the document's) and writes the document's
// text to it; whatever stops it is said in a box on `parent`. `tell` gets a line saying what
// was written, or why not.
void exportPalmThroughDialog(wxWindow* parent, Dialogs& dialogs, const ProgramDocument& document,
                             const std::function<void(const wxString&)>& tell);
