#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "run/FaultReport.h"
#include "editor/DryRunMarks.h"
#include "window/MyFrame.h"
#include "timelineview/TimelinePage.h"
#include "editor/TypingCheck.h"
#include "settings/Settings.h"

void MyFrame::createTimelinePage() {
    timelinePage = new TimelinePage(consoleTab, *dialogs, [this] { return curDir; });
    timelinePage->onSummary([this](const wxString& line) {
        if (GetStatusBar() != nullptr) SetStatusText(line, 1);
    });
    timelinePage->onLineClicked(
        [this](unsigned line, const std::string& program) { showProgramLine(line, program); });
    timelinePage->setProgramFileName([this] { return fileName; });
    timelinePage->onExportReport([this](const wxString& line) { SetStatusText(line, 0); });
    timelinePage->onResult([this](const std::string& program, const DryRunResult& result) {
        showLineNotes(program, result);
        takeRunLength(program, result);
    });
    timelinePage->onRunFrom(
        {[this](const std::string& program) {
             return !runActive() && program == std::string(m_pTextCtrl->GetValue().utf8_str());
         },
         [this](std::int64_t programMs) { startRun(StartPoint::at(programMs)); }});
    consoleTab->AddPage(timelinePage, "Timeline", false);
}

void MyFrame::onProgramChecked(const ProgramCheckResult& result) {
    if (result.ok)
        showTimelineOfEditor();
    else
        timelinePage->showFault();
}

void MyFrame::showTimelineOfEditor() {
    timelinePage->showProgram(std::string(m_pTextCtrl->GetValue().utf8_str()));
}

// After an identification: the generator that answered, or the widest limits, which the engine
// also assumes when none did.
void MyFrame::identifiedGenerator(const std::optional<IdentifiedGenerator>& answer) {
    lastIdentified = answer;
    timelinePage->setModel(answer ? answer->model : GeneratorModel::widest());
    if (answer) rememberGenerator();
    linkState.asked = true;
    linkState.model = answer ? std::optional<std::string>(answer->name) : std::nullopt;
    showLinkStatus();
}

// zelt-run --check assumes the generator that answered last. A convenience only: a settings
// file that cannot be written is said when the user's own choices are saved, not at each run.
void MyFrame::rememberGenerator() {
    Settings settings(settingsPath());
    const GeneratorModel& model = lastIdentified->model;
    settings.writeGenerator(model.model, model.crystal, model.clock);
    wxString problem;
    settings.save(problem);
}

void MyFrame::followRunOnTimeline() {
    timeLabel.setTotal(std::nullopt);
    // The length for the generator that answered, unless it is still being found.
    if (const DryRunResult* shown = timelinePage->shownResult();
        shown != nullptr && !timelinePage->dryRunPending())
        takeRunLength(timelinePage->shownResultProgram(), *shown);
    timelinePage->followRun({[this] { return runControls.isRunning(); }, &runPosition,
                             [this](std::int64_t positionMs) { timeLabel.showAt(positionMs); }});
}

// The Time label shows the exact time of the program being run, once the Timeline has it.
void MyFrame::takeRunLength(const std::string& program, const DryRunResult& result) {
    if (program != runProgram) return;
    timeLabel.setTotal(result.ending == DryRunResult::Ending::finished
                           ? std::optional<std::int64_t>(result.totalMs)
                           : std::nullopt);
}

// The editor's cursor goes to a step's line; during a run the line being played keeps it. The
// keyboard stays with the picture that was clicked.
void MyFrame::showProgramLine(unsigned line, const std::string& program) {
    if (runActive()) return;
    const long offset = static_cast<long>(engineLineOffset(program, line));
    m_pTextCtrl->showLine(m_pTextCtrl->LineFromPosition(static_cast<int>(offset)));
}

void MyFrame::showLineNotes(const std::string& program, const DryRunResult& result) {
    const std::optional<DryRunMarks> marks =
        dryRunMarks(program, result, std::string(m_pTextCtrl->GetValue().utf8_str()));
    if (marks) m_pTextCtrl->markDryRun(*marks);
}
