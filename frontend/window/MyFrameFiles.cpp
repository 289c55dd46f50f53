#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include "document/ExampleList.h"
#include "document/FileDialogStart.h"
#include "window/MyFrame.h"
#include "document/ProgramFile.h"
#include "settings/Settings.h"
#include "settings/SettingsLocation.h"

// New, Open and the recent files are greyed during a run, but their keys may still come.
void MyFrame::OnNew(wxCommandEvent&) {
    if (runActive() || !mayReplaceProgram()) return;
    m_pTextCtrl->Clear();
    m_pTextCtrl->startDocument();
    fileName.clear();
    curPath.clear();
    showTitle();
}

void MyFrame::OnOpen(wxCommandEvent&) {
    if (runActive() || !mayReplaceProgram()) return;
    Dialogs::FileChoice choice;
    if (!dialogs->askFile(
            this, DialogRequests::openProgram(openStartDir(curDir, recentFiles, appPath)), choice))
        return;
    // A file that could not be read must not become the current one: a Save would write the
    // old text over it.
    if (!loadProgram(choice.path)) return;
    rememberFile(choice.path);
    showTitle();
    m_pTextCtrl->SetFocus();
}

void MyFrame::OnSave(wxCommandEvent&) {
    saveProgram();
}

void MyFrame::OnSaveAs(wxCommandEvent&) {
    saveThroughDialog();
}

void MyFrame::OnRecentFile(wxCommandEvent& event) {
    // Read before the question: a save through the dialog reorders the list.
    const wxString path = recentFiles.GetHistoryFile(event.GetId() - wxID_FILE1);
    if (runActive() || !mayReplaceProgram()) return;
    if (!loadProgram(path)) {
        forgetRecentFile(path);
        return;
    }
    rememberFile(path);
    showTitle();
    m_pTextCtrl->SetFocus();
}

bool MyFrame::mayReplaceProgram() {
    if (!m_pTextCtrl->IsModified()) return true;
    switch (dialogs->askSaveChanges(this, fileName.empty() ? wxString("Untitled") : fileName)) {
        case Dialogs::UnsavedAnswer::save:
            return saveProgram();
        case Dialogs::UnsavedAnswer::discard:
            return true;
        case Dialogs::UnsavedAnswer::cancel:
            break;
    }
    return false;
}

bool MyFrame::saveProgram() {
    if (curPath.empty() || isExampleFile(curPath, appPath)) return saveThroughDialog();
    return writeProgram(curPath);
}

bool MyFrame::saveThroughDialog() {
    Dialogs::FileChoice choice;
    if (!dialogs->askFile(this, DialogRequests::saveProgram(curDir, suggestedSaveName(fileName)),
                          choice))
        return false;
    const wxString path = withProgramExtension(choice.path);
    if (wxFileExists(path) &&
        !dialogs->confirmReplace(this, path, DialogRequests::saveProgramCaption))
        return false;
    // A text that did not reach its file changes nothing else: the current file, the settings
    // and the edited mark stay as they were.
    if (!writeProgram(path)) return false;
    // Only the saving commands show a failed settings write in the status bar.
    if (!rememberFile(path)) SetStatusText("config error", 0);
    showTitle();
    return true;
}

bool MyFrame::writeProgram(const wxString& path) {
    wxString problem;
    if (!writeProgramFile(path, m_pTextCtrl->GetValue(), problem)) {
        dialogs->showMessage(
            this, wxString::Format("The text couldn't be saved.\n\n%s: %s", path, problem), "Save",
            wxOK | wxICON_ERROR);
        return false;
    }
    m_pTextCtrl->DiscardEdits();
    showTitle();
    return true;
}

bool MyFrame::loadProgram(const wxString& path) {
    wxString problem;
    if (!programFileFits(path, problem)) {
        wxLogError("%s", problem);
        return false;
    }
    if (!m_pTextCtrl->LoadFile(path)) return false;
    // Editors on other systems begin UTF-8 files with a byte order mark; it is no part of the
    // program (and would be its first statement's first character).
    if (m_pTextCtrl->GetValue().StartsWith(wxString(wxUniChar(0xFEFF))))
        m_pTextCtrl->DeleteRange(0, m_pTextCtrl->PositionAfter(0));
    m_pTextCtrl->startDocument();
    showTimelineOfEditor();
    return true;
}

bool MyFrame::rememberFile(const wxString& path) {
    const Dialogs::FileChoice file = fileChoiceFor(path);
    fileName = file.fileName;
    curDir = file.directory;
    curPath = file.path;
    Settings settings(settingsPath());
    settings.writeFileName(fileName);
    bool dirWritten = settings.writeDir(curDir);
    settings.writePath(curPath);
    recentFiles.AddFileToHistory(curPath);
    settings.writeRecentFiles(recentPaths());
    return saveSettings(settings) && dirWritten;
}

bool MyFrame::saveSettings(Settings& settings) {
    wxString problem;
    if (settings.save(problem)) return true;
    dialogs->showMessage(this, problem, "Settings", wxOK | wxICON_WARNING);
    return false;
}

// A recent file that can no longer be loaded leaves the list.
void MyFrame::forgetRecentFile(const wxString& path) {
    for (size_t i = 0; i < recentFiles.GetCount(); ++i)
        if (recentFiles.GetHistoryFile(i) == path) {
            recentFiles.RemoveFileFromHistory(i);
            break;
        }
    Settings settings(settingsPath());
    settings.writeRecentFiles(recentPaths());
    saveSettings(settings);
}

wxArrayString MyFrame::recentPaths() const {
    wxArrayString paths;
    for (size_t i = 0; i < recentFiles.GetCount(); ++i) paths.Add(recentFiles.GetHistoryFile(i));
    return paths;
}

wxString MyFrame::windowTitle() const {
    wxString title = curPath.empty() ? wxString("Zelt") : curPath + " - Zelt";
    return m_pTextCtrl->IsModified() ? "*" + title : title;
}

void MyFrame::showTitle() {
    const wxString title = windowTitle();
    if (GetTitle() != title) SetTitle(title);
}

// The editor's modified flag changes without an event that every text control sends (and
// without any when set directly), so the title catches up whenever the window goes idle.
void MyFrame::OnIdle(wxIdleEvent& event) {
    showTitle();
    event.Skip();
}

// The folder is made before any use: every command that opens the settings may write them.
wxString MyFrame::settingsPath() const {
    const wxString path = SettingsLocation::filePath(appPath);
    wxString unused;  // a write into a folder that cannot be made fails and is reported then
    SettingsLocation::makeFolder(path, unused);
    return path;
}
