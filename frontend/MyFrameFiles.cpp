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
    Settings settings(settingsPath());
    settings.writeFileName(fileName);
    settings.writeDir(curDir);
    settings.writePath(curPath);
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
    rememberFile(choice);
    Settings settings(settingsPath());
    settings.writeFileName(fileName);
    if (!settings.writeDir(curDir)) SetStatusText("config error", 0);
    settings.writePath(curPath);
    showFileTitle();
}

void MyFrame::rememberFile(const Dialogs::FileChoice& choice) {
    fileName = choice.fileName;
    curDir = choice.directory;
    curPath = choice.path;
}

void MyFrame::showFileTitle() {
    SetTitle(curPath + " - Zelt");
}

wxString MyFrame::settingsPath() const {
    return Settings::filePath(appPath);
}
