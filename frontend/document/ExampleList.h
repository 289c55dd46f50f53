#pragma once
#include <wx/string.h>

#include <vector>

// The example programs installed with Zelt, for Open Example.
struct ExampleProgram {
    wxString path;         // full path of the file
    wxString name;         // file name, e.g. "demo.frq"
    wxString description;  // its first comment line without the "#", or empty
};

// The installed examples folder of a program in `appDir` (see files/DataDir.h); empty when
// there is none.
wxString examplesFolder(const wxString& appDir);

// The program files (*.frq) of `folder` in name order, each with its description.
std::vector<ExampleProgram> listExamples(const wxString& folder);

// The first comment line of `text`, without its "#" and surrounding blanks; empty when the
// text has no comment line.
wxString firstCommentLine(const wxString& text);

// True when `path` is a file of `folder` itself (not of a folder below it).
bool liesInFolder(const wxString& path, const wxString& folder);
// True when `path` is one of the installed examples of a program in `appDir`: not the user's
// to write.
bool isExampleFile(const wxString& path, const wxString& appDir);
