#include <wx/notebook.h>

#include "document/ProgramDocument.h"
#include "editor/DryRunMarks.h"
#include "editor/ProgramEditor.h"
#include "editor/TypingCheck.h"
#include "run/FaultReport.h"
#include "run/GeneratorLink.h"
#include "run/OutputPages.h"
#include "run/WindowRun.h"
#include "timelineview/TimelinePage.h"
#include "window/MyFrame.h"

void MyFrame::createTimelinePage() {
    wxNotebook* pages = outputs->notebook();
    timelinePage = new TimelinePage(pages, *dialogs, [this] { return document->folder(); });
    timelinePage->onSummary([this](const wxString& line) {
        if (GetStatusBar() != nullptr) SetStatusText(line, 1);
    });
    timelinePage->onLineClicked(
        [this](unsigned line, const std::string& program) { showProgramLine(line, program); });
    timelinePage->setProgramFileName([this] { return document->fileName(); });
    timelinePage->onExportReport([this](const wxString& line) { SetStatusText(line, 0); });
    timelinePage->onResult([this](const std::string& program, const DryRunResult& result) {
        showLineNotes(program, result);
        run->takeRunLength(program, result);
    });
    timelinePage->onRunFrom(
        {[this](const std::string& program) { return !runActive() && program == document->text(); },
         [this](std::int64_t programMs) {
             run->start(document->text(), StartPoint::at(programMs));
         }});
    pages->AddPage(timelinePage, "Timeline", false);
}

// Nothing of the last document stays: its marks, its run's end and report, its picture and
// the stretch of it in view.
void MyFrame::startDocument() {
    ProgramEditor& editor = document->editor();
    editor.clearFault();
    editor.clearNotes();
    editor.clearRunStop();
    run->forget();
    timelinePage->startOver();
    showTimelineOfEditor();
}

void MyFrame::onProgramChecked(const ProgramCheckResult& result) {
    if (result.ok)
        showTimelineOfEditor();
    else
        timelinePage->showFault();
}

void MyFrame::showTimelineOfEditor() {
    timelinePage->showProgram(document->text());
}

void MyFrame::followRunOnTimeline() {
    timelinePage->showProgram(run->program());
    // The length for the generator that answered, unless it is still being found.
    if (const DryRunResult* shown = timelinePage->shownResult();
        shown != nullptr && !timelinePage->dryRunPending())
        run->takeRunLength(timelinePage->shownResultProgram(), *shown);
    timelinePage->followRun({[this] { return run->playing(); }, &run->position(),
                             [this](std::int64_t positionMs) { run->showTimeAt(positionMs); }});
}

// The editor's cursor goes to a step's line; during a run the line being played keeps it. The
// keyboard stays with the picture that was clicked.
void MyFrame::showProgramLine(unsigned line, const std::string& program) {
    if (runActive()) return;
    ProgramEditor& editor = document->editor();
    const long offset = static_cast<long>(engineLineOffset(program, line));
    editor.showLine(editor.LineFromPosition(static_cast<int>(offset)));
}

void MyFrame::showLineNotes(const std::string& program, const DryRunResult& result) {
    const std::optional<DryRunMarks> marks = dryRunMarks(program, result, document->text());
    if (marks) document->editor().markDryRun(*marks);
}
