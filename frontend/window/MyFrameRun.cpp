#include <wx/app.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <string>

#include "run/FaultReport.h"
#include "window/MyFrame.h"
#include "timelineview/TimelinePage.h"
#include "run/WindowTarget.h"
#include "generator/GeneratorMessages.h"
#include "timeline/StartReach.h"

namespace {

// A finished engine only has its last display calls left, which never wait.
constexpr int previousRunWaitMs = 5000;

}  // namespace

void MyFrame::OnRun(wxCommandEvent&) {
    myRun();
}

void MyFrame::myRun() {
    // Run during a run resumes a paused run and does nothing else; a run being started is one.
    if (runControls.resume() || identifying) return;
    startRun(StartPoint());
}

void MyFrame::OnResume(wxCommandEvent&) {
    if (canResume()) startRun(StartPoint::at(*resumeAtMs));
}

void MyFrame::OnRunFromHere(wxCommandEvent&) {
    const std::string text(m_pTextCtrl->GetValue().utf8_str());
    const auto caret = static_cast<std::size_t>(m_pTextCtrl->GetCurrentPos());
    startRun(StartPoint::fromLine(engineLineAt(text, caret)));
}

bool MyFrame::canResume() const {
    return resumeAtMs.has_value() && !runActive();
}

// Any change of the text, a file loaded or a new program among them: the early end belonged
// to a program that is no longer there, and resuming it would play another one.
void MyFrame::OnProgramModified(wxStyledTextEvent& event) {
    event.Skip();
    if ((event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)) != 0)
        resumeAtMs.reset();
}

void MyFrame::startRun(const StartPoint& start) {
    if (runActive()) return;
    if (askingLink) {
        afterAsking.push_back([this, start] { startRun(start); });
        return;
    }
    settlePreviousRun();
    m_pTextCtrl->SetEditable(false);
    m_pTextCtrl->SetFocus();
    // With its length: a NUL byte in the text is the program's fault, not its end.
    const wxString value = m_pTextCtrl->GetValue();
    const wxScopedCharBuffer text = value.utf8_str();  // may point into `value`
    runProgram.assign(text.data(), text.length());
    runStart = start;
    target->setProgramText(runProgram);
    SessionStart request{runProgram, start};
    // The generator answered last time: its limits decide which steps play.
    request.knownModel =
        linkState.model && lastIdentified ? lastIdentified->model : GeneratorModel::widest();
    // A silent generator takes the reply's whole time-out, and the way to a start point a dry
    // run: never on the window's thread.
    identifying = true;
    if (!session.prepareAsync(request, [this](const SessionOutcome& outcome) {
            CallAfter([this, outcome] { onPrepared(outcome); });
        })) {
        identifying = false;
        m_pTextCtrl->SetEditable(true);
    }
}

void MyFrame::onPrepared(const SessionOutcome& outcome) {
    if (outcome.kind == SessionOutcome::Kind::startNotReached)
        onStartNotReached(runStart, outcome.reason);
    else
        onIdentified(outcome);
}

void MyFrame::onStartNotReached(const StartPoint& start, const std::string& reason) {
    session.join();
    identifying = false;
    if (runCancelled) return;
    m_pTextCtrl->SetEditable(true);
    dialogs->showMessage(this, wxString::FromUTF8(startNotReachedText(start, reason)),
                         runFromHereCaption, wxOK | wxICON_INFORMATION);
}

void MyFrame::identifyThen(int attempts, IdentifiedThen then) {
    if (askingLink) {
        afterAsking.push_back([this, attempts, then] { identifyThen(attempts, then); });
        return;
    }
    joinIdentification();
    askingLink = true;
    identification = std::thread([this, attempts, then = std::move(then)] {
        std::optional<IdentifiedGenerator> answer;
        for (int attempt = 0; attempt < attempts && !answer; ++attempt) answer = identifyOn(link);
        CallAfter([this, answer, then] {
            joinIdentification();
            askingLink = false;
            if (runCancelled) return;
            then(answer);
            runAfterAsking();
        });
    });
}

void MyFrame::joinIdentification() {
    if (identification.joinable()) identification.join();
}

void MyFrame::runAfterAsking() {
    // In order; whatever asks the link again queues the rest behind it once more.
    std::vector<std::function<void()>> waiting;
    waiting.swap(afterAsking);
    for (std::function<void()>& next : waiting) next();
}

void MyFrame::onIdentified(const SessionOutcome& outcome) {
    session.join();
    // The run counts as active until it is launched, also while the box below is open.
    struct Identified {
        std::atomic<bool>& flag;
        ~Identified() { flag = false; }
    } identified{identifying};
    if (runCancelled) return;
    if (session.stopRequested()) {
        m_pTextCtrl->SetEditable(true);
        return;
    }
    identifiedGenerator(outcome.answered ? std::optional<IdentifiedGenerator>(IdentifiedGenerator{
                                               outcome.model, outcome.model.model, outcome.name})
                                         : std::nullopt);
    if (!outcome.answered &&
        !dialogs->askOkCancel(this, wxString::FromUTF8(communicationErrorBoxText(outcome.reason)),
                              communicationErrorCaption, wxOK | wxCANCEL | wxICON_INFORMATION,
                              DialogRequests::playWithoutGeneratorLabels())) {
        m_pTextCtrl->SetEditable(true);
        return;
    }
    timelinePage->showProgram(runProgram);
    earlyEnd.reset();
    resumeAtMs.reset();
    runDevName = wxString::FromUTF8(outcome.name);
    consoleTab->SetSelection(0);
    runPosition.reset();
    if (!session.launch(runControls, runEvents)) {
        m_pTextCtrl->SetEditable(true);
        return;
    }
    SetStatusText(wxString(), 0);
    linkState.playing = true;
    showLinkStatus();
    followRunOnTimeline();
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
    resumeAtMs = earlyEnd.resumeAtMs();
    showRunEnd();
}

void MyFrame::showRunEnd() {
    linkState.playing = false;
    showLinkStatus();
    const std::optional<std::string> ending = runReport->endText();
    if (!ending) return;
    SetStatusText(wxString::FromUTF8(*ending), 0);
    timelinePage->showRunEnd(wxString::FromUTF8(*ending));
}

void MyFrame::showLinkStatus() {
    linkState.port = port.utf8_str();
    if (GetStatusBar() != nullptr) SetStatusText(wxString::FromUTF8(linkStatusText(linkState)), 2);
}

void MyFrame::OnStop(wxCommandEvent&) {
    // Stop before the generator has answered: the run never starts.
    if (identifying) session.stop();
    runControls.stop();
}

void MyFrame::OnPause(wxCommandEvent&) {
    runControls.togglePause();
}

void MyFrame::OnHold(wxCommandEvent&) {
    runControls.toggleHold();
}

void MyFrame::OnSkip(wxCommandEvent&) {
    runControls.skip();
}
