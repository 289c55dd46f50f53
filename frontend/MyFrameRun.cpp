#include <wx/app.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <string>

#include "FGen.h"
#include "GeneratorMessages.h"
#include "MyFrame.h"
#include "TimelinePage.h"
#include "WindowTarget.h"

namespace {

// A finished engine only has its last display calls left, which never wait.
constexpr int previousRunWaitMs = 5000;

}  // namespace

void MyFrame::OnRun(wxCommandEvent&) {
    myRun();
}

void MyFrame::myRun() {
    // Run during a run resumes a paused run and does nothing else.
    if (runControls.resume()) return;
    settlePreviousRun();
    m_pTextCtrl->SetEditable(false);
    m_pTextCtrl->SetFocus();
    // With its length: a NUL byte in the text is the program's fault, not its end.
    const wxString value = m_pTextCtrl->GetValue();
    const wxScopedCharBuffer text = value.utf8_str();  // may point into `value`
    std::string program(text.data(), text.length());
    target->setProgramText(program);
    const bool answered = dIO.readID();
    if (!answered)
        dialogs->showMessage(this, communicationErrorText, communicationErrorCaption,
                             wxOK | wxICON_INFORMATION);
    identifiedGenerator(answered);
    timelinePage->showProgram(program);
    auto* fGen = new FGen(&dIO, program, &ui);
    runDevName = dIO.devName;
    consoleTab->SetSelection(0);
    if (runControls.launch(fGen))
        followRunOnTimeline();
    else
        m_pTextCtrl->SetEditable(true);
}

// The previous engine may still be finishing after it cleared `running`; its last display
// work has to land before this run makes the editor read-only.
void MyFrame::settlePreviousRun() {
    runControls.waitForEnd(previousRunWaitMs);
    if (wxTheApp != nullptr) wxTheApp->ProcessPendingEvents();
}

// The engine's thread says the run has ended; join it here, on the window's thread.
void MyFrame::onRunEnded() {
    runControls.waitForEnd(0);
}

void MyFrame::OnStop(wxCommandEvent&) {
    runControls.stop();
}

void MyFrame::OnPause(wxCommandEvent&) {
    runControls.togglePause();
}

void MyFrame::OnHold(wxCommandEvent&) {
    runControls.toggleHold(ui);
}

void MyFrame::OnSkip(wxCommandEvent&) {
    runControls.skip();
}
