/*
 * Exports the editor's text as a Palm database in fixed steps: check the size, ask for a file,
 * complete its name, confirm replacing, write. Any step can end the export, and nothing is written
 * before the last. The size comes first so that nobody chooses a file for a program that cannot
 * fit. Cancelling ends quietly, while `tell` hears only how the write itself went.
 */
#include "document/PalmExport.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include "dialogs/Dialogs.h"
#include "document/ProgramDocument.h"
#include "editor/ProgramEditor.h"
#include "files/FileIO.h"

wxString withPalmExtension(const wxString& path) {
    wxFileName name(path);
    // "notes" becomes "notes.pdb" and "notes.txt" stays as it is; a path that ends in a slash has
    // no name to extend.
    if (name.HasExt() || name.GetName().empty()) return path;
    return path + ".pdb";
}

bool palmRecordFits(const wxString& program, wxString& problem) {
    const std::size_t bytes = FileIO::recordBytes(program);
    if (bytes <= FileIO::maxRecordBytes) return true;
    // The record's closing NUL byte is not the user's.
    problem = wxString::Format(
        "The program is too large for a Palm database: it takes %zu bytes, and the one record of "
        "the database holds at most %zu.",
        bytes - 1, FileIO::maxRecordBytes - 1);
    return false;
}

void exportPalmThroughDialog(wxWindow* parent, Dialogs& dialogs, const ProgramDocument& document,
                             const std::function<void(const wxString&)>& tell) {
    const wxString program = document.editor().GetValue();
    wxString tooLarge;
    if (!palmRecordFits(program, tooLarge)) {
        dialogs.showMessage(parent, tooLarge, DialogRequests::exportPalmCaption,
                            wxOK | wxICON_ERROR);
        return;
    }
    Dialogs::FileChoice choice;
    if (!dialogs.askFile(parent, DialogRequests::exportPalm(document.folder(), document.path()),
                         choice))
        return;
    const wxString path = withPalmExtension(choice.path);
    // Checked on the completed path, since the dialog may have returned another name: "notes" can
    // be new while "notes.pdb" already exists.
    if (wxFileExists(path) &&
        !dialogs.confirmReplace(parent, path, DialogRequests::exportPalmCaption))
        return;
    wxString problem;
    if (FileIO().writePDB(path, fileChoiceFor(path).fileName, program, problem)) {
        tell("Palm file written to " + path);
        return;
    }
    tell("Palm file not written: " + path + ": " + problem);
    dialogs.showMessage(parent, wxString::Format("Could not write %s\n\n%s", path, problem),
                        DialogRequests::exportPalmCaption, wxOK | wxICON_ERROR);
}
