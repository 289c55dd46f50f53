#include <wx/textctrl.h>

#include "MyFrame.h"

void MyFrame::OnExportPalm(wxCommandEvent&) {
    Dialogs::FileChoice choice;
    if (!dialogs->askFile(this, DialogRequests::exportPalm(curDir), choice)) return;
    fIO.writePDB(choice.path, choice.fileName, m_pTextCtrl->GetValue());
}
