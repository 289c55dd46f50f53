#pragma once
#include <wx/string.h>

class wxFileHistory;

// Where the file dialogs of Open and Save As start, and the name Save As suggests.

// The name of the program's file, or "untitled.frq" for a program that has none.
wxString suggestedSaveName(const wxString& fileName);

// Open starts in the folder of the most recent file while it exists, else in `currentDir` (the
// remembered folder) when set, else in the installed examples of a program in `appDir`, else
// in `currentDir` as it is.
wxString openStartDir(const wxString& currentDir, const wxFileHistory& recent,
                      const wxString& appDir);
