#include "dialogs/ExampleDialog.h"
#include "document/ExampleList.h"
#include "document/PalmExport.h"
#include "document/ProgramDocument.h"
#include "editor/ProgramEditor.h"
#include "run/WindowRun.h"
#include "window/MyFrame.h"

// New, Open and the recent files are greyed during a run, but their keys may still come.
bool MyFrame::mayReplaceProgram() {
    return !runActive() && document->mayReplace();
}

void MyFrame::OnNew(wxCommandEvent&) {
    if (!mayReplaceProgram()) return;
    document->startNew();
    showTitle();
}

void MyFrame::OnOpen(wxCommandEvent&) {
    if (mayReplaceProgram()) opened(document->openChosen());
}

void MyFrame::OnRecentFile(wxCommandEvent& event) {
    // Read before the question: a save through the dialog reorders the list.
    const wxString path = document->recentFiles().GetHistoryFile(event.GetId() - wxID_FILE1);
    if (mayReplaceProgram()) opened(document->openRecent(path));
}

void MyFrame::OnOpenExample(wxCommandEvent&) {
    if (!mayReplaceProgram()) return;
    const std::vector<ExampleProgram> examples = listExamples(examplesFolder(document->appPath()));
    if (examples.empty()) {
        dialogs->showMessage(this, "No example programs are installed.", openExampleCaption,
                             wxOK | wxICON_INFORMATION);
        return;
    }
    wxString path;
    if (dialogs->chooseExample(this, examples, path)) opened(document->openExample(path));
}

void MyFrame::opened(bool loaded) {
    if (!loaded) return;
    showTitle();
    document->editor().SetFocus();
}

void MyFrame::OnSave(wxCommandEvent&) {
    document->save();
    showTitle();
}

void MyFrame::OnSaveAs(wxCommandEvent&) {
    document->saveAs();
    showTitle();
}

void MyFrame::showTitle() {
    const wxString title = document->title();
    if (GetTitle() != title) SetTitle(title);
}

// The editor's modified flag changes without an event that every text control sends (and
// without any when set directly), so the title catches up whenever the window goes idle.
void MyFrame::OnIdle(wxIdleEvent& event) {
    showTitle();
    event.Skip();
}

void MyFrame::OnExportPalm(wxCommandEvent&) {
    exportPalmThroughDialog(this, *dialogs, *document,
                            [this](const wxString& line) { SetStatusText(line, 0); });
}
