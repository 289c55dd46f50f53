#include <wx/textctrl.h>

#include "MyFrame.h"
#include "Settings.h"

void MyFrame::OnNew(wxCommandEvent&) {
    m_pTextCtrl->Clear();
    fileName.clear();
    curPath.clear();
    SetTitle("Zelt");
}

void MyFrame::OnOpen(wxCommandEvent&) {
    Dialogs::FileChoice choice;
    if (!dialogs->askFile(this, DialogRequests::openProgram(curDir), choice)) return;
    // A file that could not be read must not become the current one: a Save would write the
    // old text over it.
    if (!m_pTextCtrl->LoadFile(choice.path)) return;
    rememberFile(choice);
    showFileTitle();
    m_pTextCtrl->SetFocus();
}

void MyFrame::OnSave(wxCommandEvent&) {
    if (!curPath.empty()) {
        m_pTextCtrl->SaveFile(curPath);
        return;
    }
    saveThroughDialog();
}

void MyFrame::OnSaveAs(wxCommandEvent&) {
    saveThroughDialog();
}

void MyFrame::saveThroughDialog() {
    Dialogs::FileChoice choice;
    if (!dialogs->askFile(this, DialogRequests::saveProgram(curDir), choice)) return;
    m_pTextCtrl->SaveFile(choice.path);
    // Only the saving commands report a failed write of the directory.
    if (!rememberFile(choice)) SetStatusText("config error", 0);
    showFileTitle();
}

bool MyFrame::rememberFile(const Dialogs::FileChoice& choice) {
    fileName = choice.fileName;
    curDir = choice.directory;
    curPath = choice.path;
    Settings settings(settingsPath());
    settings.writeFileName(fileName);
    bool dirWritten = settings.writeDir(curDir);
    settings.writePath(curPath);
    return dirWritten;
}

void MyFrame::showFileTitle() {
    SetTitle(curPath + " - Zelt");
}

wxString MyFrame::settingsPath() const {
    return Settings::filePath(appPath);
}
