#include "run/WindowRun.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/notebook.h>

#include "dialogs/Dialogs.h"
#include "editor/ProgramEditor.h"
#include "generator/GeneratorMessages.h"
#include "run/GeneratorLink.h"
#include "run/RunTexts.h"

namespace {

// A finished engine only has its last display calls left, which never wait.
constexpr int previousRunWaitMs = 5000;

}  // namespace

WindowRun::WindowRun(wxFrame& inWindow, Dialogs& inDialogs, GeneratorLink& inLink,
                     const WindowTarget::Controls& outputs)
    : window(inWindow),
      dialogs(inDialogs),
      link(inLink),
      editor(*outputs.editor),
      pages(*outputs.notebook),
      target(std::make_unique<WindowTarget>(&inWindow, outputs)),
      faultMarks(target->faultMarks()),
      report(*target),
      session(inLink.device()),
      keyboardStays(outputs.keyboardStays) {
    ui.setTarget(target.get());
    // The position first: by the time a status text shows, it has moved.
    events = EventFanOut({&runPosition, &ui, &timeLabel, faultMarks.get(), &report, &earlyEnd});
    controls.setEndNotice([this] { window.CallAfter([this] { onRunEnded(); }); });
    editor.Bind(wxEVT_STC_MODIFIED, &WindowRun::OnProgramModified, this);
}

// The engine must not outlive the objects it borrows. Its waits and writes are bounded, so the
// join ends.
WindowRun::~WindowRun() {
    controls.setEndNotice(nullptr);
    controlServer.stop();
    editor.Unbind(wxEVT_STC_MODIFIED, &WindowRun::OnProgramModified, this);
    session.join();
    link.cancel();
    controls.stop();
    controls.waitForEnd(-1);
    target->detach();
}

// Any change of the text, a file loaded or a new program among them: the early end belonged
// to a program that is no longer there, and resuming it would play another one.
void WindowRun::OnProgramModified(wxStyledTextEvent& event) {
    event.Skip();
    if ((event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)) != 0)
        resumeAtMs.reset();
}

void WindowRun::run(const std::string& program) {
    // Run during a run resumes a paused run and does nothing else; a run being started is one.
    if (controls.resume() || identifying) return;
    start(program, StartPoint());
}

void WindowRun::resume(const std::string& program) {
    if (canResume()) start(program, StartPoint::at(*resumeAtMs));
}

void WindowRun::start(const std::string& program, const StartPoint& from) {
    if (active()) return;
    if (link.queueWhileAsking([this, program, from] { start(program, from); })) return;
    settlePrevious();
    editor.SetEditable(false);
    // The editor shows the played line; the keyboard stays with a picture the run began from.
    if (!keyboardStays || !keyboardStays()) editor.SetFocus();
    runProgram = program;
    runStart = from;
    target->setProgramText(runProgram);
    SessionStart request{runProgram, from};
    // The generator answered last time: its limits decide which steps play.
    request.knownModel = link.knownModel();
    // A silent generator takes the reply's whole time-out, and the way to a start point a dry
    // run: never on the window's thread.
    identifying = true;
    if (!session.prepareAsync(request, [this](const SessionOutcome& outcome) {
            window.CallAfter([this, outcome] { onPrepared(outcome); });
        })) {
        identifying = false;
        editor.SetEditable(true);
    }
}

// The previous engine may still be finishing after it cleared `running`; its last display
// work has to land before this run makes the editor read-only.
void WindowRun::settlePrevious() {
    controls.waitForEnd(previousRunWaitMs);
    if (wxTheApp != nullptr) wxTheApp->ProcessPendingEvents();
}

void WindowRun::onPrepared(const SessionOutcome& outcome) {
    if (outcome.kind == SessionOutcome::Kind::startNotReached)
        onStartNotReached(outcome.reason);
    else
        onIdentified(outcome);
}

// The start point is one the run never gets to: the user hears why, and nothing starts.
void WindowRun::onStartNotReached(const std::string& reason) {
    session.join();
    identifying = false;
    if (cancelled) return;
    editor.SetEditable(true);
    dialogs.showMessage(&window, wxString::FromUTF8(startNotReachedText(runStart, reason)),
                        runFromHereCaption, wxOK | wxICON_INFORMATION);
}

// The generator answered, or not; the run starts now (after the box that says it did not
// answer).
void WindowRun::onIdentified(const SessionOutcome& outcome) {
    session.join();
    // The run counts as active until it is launched, also while the box below is open.
    struct Identified {
        std::atomic<bool>& flag;
        ~Identified() { flag = false; }
    } identified{identifying};
    if (cancelled) return;
    if (session.stopRequested()) {
        editor.SetEditable(true);
        return;
    }
    link.identified(outcome.answered ? std::optional<IdentifiedGenerator>(IdentifiedGenerator{
                                           outcome.model, outcome.model.model, outcome.name})
                                     : std::nullopt);
    if (!outcome.answered &&
        !dialogs.askOkCancel(&window, wxString::FromUTF8(communicationErrorBoxText(outcome.reason)),
                             communicationErrorCaption, wxOK | wxCANCEL | wxICON_INFORMATION,
                             DialogRequests::playWithoutGeneratorLabels())) {
        editor.SetEditable(true);
        return;
    }
    if (!launch(outcome)) editor.SetEditable(true);
}

bool WindowRun::launch(const SessionOutcome& outcome) {
    earlyEnd.reset();
    resumeAtMs.reset();
    runDevName = wxString::FromUTF8(outcome.name);
    // The run stays on the page in view; only the last run's report, which it clears, gives way.
    if (pages.GetSelection() == DisplayTarget::errorPage)
        pages.SetSelection(DisplayTarget::generatorPage);
    runPosition.reset();
    timeLabel.setTotal(std::nullopt);
    if (!session.launch(controls, events)) return false;
    window.SetStatusText(wxString(), 0);
    link.playing(true);
    if (launched) launched();
    return true;
}

// The engine's thread says the run has ended; join it here, on the window's thread.
void WindowRun::onRunEnded() {
    controls.waitForEnd(0);
    resumeAtMs = earlyEnd.resumeAtMs();
    link.playing(false, report.lostGenerator());
    const std::optional<std::string> ending = report.endText();
    if (!ending) return;
    window.SetStatusText(wxString::FromUTF8(*ending), 0);
    if (ended) ended(wxString::FromUTF8(*ending));
}

void WindowRun::stop() {
    // Stop before the generator has answered: the run never starts.
    if (identifying) session.stop();
    controls.stop();
}

bool WindowRun::end(int timeoutMs) {
    // A run still being identified does not start any more.
    cancelled = true;
    session.join();
    link.cancel();
    controls.stop();
    return controls.waitForEnd(timeoutMs);
}

void WindowRun::forget() {
    if (active()) return;
    earlyEnd.reset();
    resumeAtMs.reset();
    report.forget();
    ui.syntaxError(nullptr);
    window.SetStatusText(wxString(), 0);
}

// The Time label shows the exact time of the program being run, once the Timeline has it.
void WindowRun::takeRunLength(const std::string& program, const DryRunResult& result) {
    if (program != runProgram) return;
    timeLabel.setTotal(result.ending == DryRunResult::Ending::finished
                           ? std::optional<std::int64_t>(result.totalMs)
                           : std::nullopt);
}

// The commands act on the current run through its thread-safe controls and readings, from the
// server's thread.
bool WindowRun::serveControl(const wxString& path, std::string& error) {
    const bool serving = controlServer.open(path.utf8_string(), &error) &&
                         controlServer.start([this](const std::string& line) {
                             return answerRunCommand(line, controlTarget);
                         });
    if (!serving && error.empty()) error = "cannot start the control socket's thread";
    return serving;
}
