#include <wx/textctrl.h>

#include "MyFrame.h"

void MyFrame::OnExportPalm(wxCommandEvent&) {
    Dialogs::FileChoice choice;
    if (!dialogs->askFile(this, DialogRequests::exportPalm(curDir), choice)) return;
    wxString problem;
    if (fIO.writePDB(choice.path, choice.fileName, m_pTextCtrl->GetValue(), problem)) return;
    dialogs->showMessage(this, wxString::Format("Could not write %s\n\n%s", choice.path, problem),
                         "Palm export", wxOK | wxICON_ERROR);
}
