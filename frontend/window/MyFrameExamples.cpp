#include "dialogs/ExampleDialog.h"
#include "document/ExampleList.h"
#include "window/MyFrame.h"

// The example opens as its file, for reading: Save asks where to keep it (see saveProgram), and
// neither the remembered file nor the remembered folder turn to the examples folder.
void MyFrame::OnOpenExample(wxCommandEvent&) {
    if (runActive() || !mayReplaceProgram()) return;
    const std::vector<ExampleProgram> examples = listExamples(examplesFolder(appPath));
    if (examples.empty()) {
        dialogs->showMessage(this, "No example programs are installed.", openExampleCaption,
                             wxOK | wxICON_INFORMATION);
        return;
    }
    wxString path;
    if (!dialogs->chooseExample(this, examples, path) || !loadProgram(path)) return;
    const Dialogs::FileChoice file = fileChoiceFor(path);
    fileName = file.fileName;
    curPath = file.path;
    showTitle();
    m_pTextCtrl->SetFocus();
}
