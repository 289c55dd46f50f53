/*
 * Writes the editor's text to a Palm file the user chooses, and reports the outcome in the status
 * bar, a failed write in a message as well.
 */
#include <wx/filefn.h>
#include <wx/textctrl.h>

#include "window/MyFrame.h"
#include "document/PalmExport.h"

void MyFrame::OnExportPalm(wxCommandEvent&) {
    const wxString program = m_pTextCtrl->GetValue();
    wxString tooLarge;
    // Checked first, so that nobody picks a file for a program that cannot be exported.
    if (!palmRecordFits(program, tooLarge)) {
        dialogs->showMessage(this, tooLarge, DialogRequests::exportPalmCaption,
                             wxOK | wxICON_ERROR);
        return;
    }
    Dialogs::FileChoice choice;
    if (!dialogs->askFile(this, DialogRequests::exportPalm(curDir, curPath), choice)) return;
    const wxString path = withPalmExtension(choice.path);
    // Tested with the extension settled: the chosen name may be free while the final one exists.
    if (wxFileExists(path) &&
        !dialogs->confirmReplace(this, path, DialogRequests::exportPalmCaption))
        return;
    wxString problem;
    if (fIO.writePDB(path, fileChoiceFor(path).fileName, program, problem)) {
        SetStatusText("Palm file written to " + path, 0);
        return;
    }
    SetStatusText("Palm file not written: " + path + ": " + problem, 0);
    dialogs->showMessage(this, wxString::Format("Could not write %s\n\n%s", path, problem),
                         DialogRequests::exportPalmCaption, wxOK | wxICON_ERROR);
}
