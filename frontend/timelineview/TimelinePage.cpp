/*
 * Joins the editor's program, the dry run worker, the canvas and a running generator into one
 * page. A program or model goes to the worker as a numbered request; its outcome comes back
 * through the event loop, and accept takes it only if its number is still the wanted one. The
 * program last drawn is kept apart from the one last asked for, so an older picture can stay on
 * view, marked stale. While a run is followed, a timer polls its position and moves the cursor and
 * the texts together.
 */
#include "timelineview/TimelinePage.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <chrono>

#include "dialogs/Dialogs.h"
#include "timeline/TimelinePlot.h"
#include "timeline/TimelineText.h"
#include "timelineview/RunStop.h"
#include "timelineview/TimelineCanvas.h"
#include "timelineview/TimelineExport.h"
#include "timelineview/TimelineReading.h"

namespace {

constexpr int border = 4;
const char* const computingText = "computing\xe2\x80\xa6";
const char* const pictureWildcard = "SVG pictures (*.svg)|*.svg|PNG pictures (*.png)|*.png";
const char* const exportCaption = "Export picture";
const char* const runFromHereLabel = "Run &from here";

// Only the ending is set: enough for the fault's wording when the result still shown is an older,
// good one.
DryRunResult faultResult() {
    DryRunResult result;
    result.ending = DryRunResult::Ending::fault;
    return result;
}

}  // namespace

TimelinePage::TimelinePage(wxWindow* parent, Dialogs& inDialogs,
                           std::function<wxString()> inExportDir)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "timeline"),
      dialogs(inDialogs),
      exportDir(std::move(inExportDir)),
      followTimer(this) {
    total = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                             "timelineTotal");
    timeLeft = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                "timelineTimeLeft");
    createLegend();
    exportButton = new wxButton(this, wxID_ANY, "Export picture...", wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "timelineExport");
    exportButton->Disable();
    plotCanvas = new TimelineCanvas(this);

    auto* texts = new wxBoxSizer(wxHORIZONTAL);
    texts->Add(total, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3 * border);
    texts->Add(timeLeft, 1, wxALIGN_CENTER_VERTICAL);
    for (wxStaticText* entry : legend)
        texts->Add(entry, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3 * border);
    texts->Add(exportButton, 0, wxALIGN_CENTER_VERTICAL);
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(texts, 0, wxEXPAND | wxALL, border);
    page->Add(plotCanvas, 1, wxEXPAND);
    SetSizer(page);

    plotCanvas->onClick([this](std::int64_t ms) { clicked(ms); });
    plotCanvas->onContextMenu(
        [this](std::int64_t ms, const wxPoint& where) { showContextMenu(ms, where); });
    // showContextMenu asks through this function and compares the id it returns, so a replacement
    // must return the chosen item's id.
    menuChooser = [this](wxMenu& menu, const wxPoint& where) {
        return plotCanvas->GetPopupMenuSelectionFromUser(menu, where);
    };
    exportButton->Bind(wxEVT_BUTTON, &TimelinePage::OnExport, this);
    Bind(wxEVT_TIMER, &TimelinePage::OnFollow, this);
    worker = std::make_unique<DryRunWorker>([this](DryRunWorker::Outcome outcome) {
        // CallAfter runs accept later, from the page's event queue. The shared pointer lets the
        // callback be copied without copying the outcome.
        auto delivered = std::make_shared<DryRunWorker::Outcome>(std::move(outcome));
        CallAfter([this, delivered] { accept(*delivered); });
    });
}

TimelinePage::~TimelinePage() {
    followTimer.Stop();
    // Before the page goes: a result posted meanwhile is dropped with the page's queue.
    worker.reset();
}

// The picture's legend beside it, in the picture's colours: the plot keeps the page's room.
void TimelinePage::createLegend() {
    const TimelineColours colours = TimelineColours::forScreen(SystemPalette::current());
    const wxString texts[] = {wxString::FromUTF8("\xe2\x94\x81 channel A"),
                              wxString::FromUTF8("\xe2\x94\x81 channel B"),
                              wxString::FromUTF8("\xe2\x96\x88 pause")};
    const wxColour shades[] = {colours.channels[0], colours.channels[1], colours.pauseFill};
    for (std::size_t i = 0; i < legend.size(); ++i) {
        legend[i] = new wxStaticText(this, wxID_ANY, texts[i], wxDefaultPosition, wxDefaultSize, 0,
                                     "timelineLegend");
        legend[i]->SetForegroundColour(shades[i]);
    }
}

void TimelinePage::setModel(const GeneratorModel& inModel) {
    // An equal model would give the same result, so nothing is computed again.
    if (model == inModel) return;
    model = inModel;
    // With no program asked for, the model is only kept for the next request.
    if (wantedId != 0) request(wantedProgram);
}

void TimelinePage::showProgram(const std::string& program) {
    // Unchanged text is not computed twice. After showFault or startOver wantedId is 0, so even
    // the same text is asked for again.
    if (wantedId != 0 && program == wantedProgram) return;
    request(program);
}

void TimelinePage::request(const std::string& program) {
    wantedProgram = program;
    // The new number replaces the old one, so an outcome still on its way for an earlier request
    // is dropped in accept. The picture shown stays until then.
    wantedId = worker->request(program, model);
    showTexts();
}

void TimelinePage::showFault() {
    // Also disowns a request under way: its outcome no longer matches. `shown` and shownProgram
    // stay, so the last picture remains on view as a stale one.
    wantedId = 0;
    wantedProgram.clear();
    faulty = true;
    plotCanvas->markStale(true);
    showTexts();
}

void TimelinePage::startOver() {
    stopFollowing();
    wantedId = 0;
    wantedProgram.clear();
    shownId = 0;
    shown.reset();
    shownProgram.clear();
    faulty = false;
    runEnding.clear();
    // Drops the zoom as well, so that the next program starts with its whole run in view.
    plotCanvas->showWholeRun();
    plotCanvas->showResult(nullptr);
    plotCanvas->markStale(false);
    exportButton->Disable();
    showTexts();
}

void TimelinePage::accept(const DryRunWorker::Outcome& outcome) {
    if (outcome.id != wantedId) return;  // made for a text that has changed since
    shownId = outcome.id;
    faulty = outcome.result.ending == DryRunResult::Ending::fault;
    // A fault the run meets after some steps is drawn: the steps, and where the run stops.
    const bool drawn = !faulty || runStopOf(outcome.result).has_value();
    // A fault with nothing to draw leaves the previous picture, its program and the export button
    // as they were; the picture is then marked stale below.
    if (drawn) {
        shown = std::make_shared<const DryRunResult>(outcome.result);
        shownProgram = outcome.program;
        plotCanvas->showResult(shown);
        exportButton->Enable();
    }
    plotCanvas->markStale(!drawn);
    showTexts();
    // Listeners hear of every accepted outcome, also of a fault that was not drawn.
    for (const ResultListener& listener : resultListeners)
        listener(outcome.program, outcome.result);
}

void TimelinePage::followRun(RunView view) {
    run = std::move(view);
    // The ending of the run before must not stand beside the new one. The cursor stays hidden
    // until the timer first finds a position.
    runEnding.clear();
    drawCursor(std::nullopt);
    followTimer.Start(followMs);
}

void TimelinePage::showRunEnd(const wxString& ending) {
    // Shows only once there is no time left to tell, as showTexts prefers that text.
    runEnding = ending;
    showTexts();
}

void TimelinePage::OnFollow(wxTimerEvent&) {
    // A view without an `active` function counts as a run that has ended.
    if (!run.active || !run.active()) {
        stopFollowing();
        return;
    }
    // One look at the position for the cursor, the time left and whoever follows them, so that
    // they never show two moments.
    if (const std::optional<std::int64_t> ms = programMs()) {
        drawCursor(ms);
        if (run.moved) run.moved(*ms);
    }
    showTexts();
}

void TimelinePage::drawCursor(std::optional<std::int64_t> ms) {
    // Kept here as well as in the canvas, because timeLeftText reckons from it.
    cursorMs = ms;
    plotCanvas->setCursor(ms);
}

bool TimelinePage::hasKeyboard() const {
    return plotCanvas->HasFocus();
}

std::optional<std::int64_t> TimelinePage::programMs() const {
    if (run.position == nullptr) return std::nullopt;
    return run.position->positionMs();
}

void TimelinePage::stopFollowing() {
    followTimer.Stop();
    // Lets go of the run's callbacks and position. runEnding is left alone, so an ending already
    // reported stays readable.
    run = RunView();
    drawCursor(std::nullopt);
    showTexts();
}

wxString TimelinePage::totalText() const {
    // Asked before `shown`, which may still hold the result of an earlier program without a fault.
    if (faulty) return wxString::FromUTF8(exactTimeLine(faultResult()));
    if (!shown) return wxString();
    return wxString::FromUTF8(exactTimeLine(*shown));
}

wxString TimelinePage::totalLabelText() const {
    return total->GetLabelText();
}

wxString TimelinePage::timeLeftText() const {
    if (!following() || !cursorMs || faulty || !shown) return wxString();
    return wxString::FromUTF8(timeLeftLine(*shown, *cursorMs));
}

// One line for the page: the time left during a run, otherwise the total.
wxString TimelinePage::summary() const {
    const wxString left = timeLeftText();
    return left.empty() ? totalText() : left;
}

void TimelinePage::showTexts() {
    total->SetLabelText(dryRunPending() ? wxString::FromUTF8(computingText) : totalText());
    const wxString left = timeLeftText();
    timeLeft->SetLabelText(left.empty() ? runEnding : left);
    // The new labels may differ in width, so the row is laid out again.
    Layout();
    const wxString line = summary();
    // This runs at every tick of the timer; the listener is called only when the line has changed.
    if (line == lastSummary) return;
    lastSummary = line;
    if (summaryListener) summaryListener(line);
}

void TimelinePage::clicked(std::int64_t ms) {
    if (!shown || !lineListener) return;
    // The line goes out with the program it was drawn from, as the editor's text may have moved on
    // since.
    if (const std::optional<TimelineRow> row = rowAt(*shown, ms))
        lineListener(row->line, shownProgram);
}

std::optional<std::int64_t> TimelinePage::startAt(std::int64_t ms) const {
    if (!shown) return std::nullopt;
    const std::optional<TimelineRow> row = rowAt(*shown, ms);
    if (!row) return std::nullopt;
    // The row's own start, not the moment pointed at: for a row starting at 5000 ms, a click that
    // finds it at 7300 still gives 5000.
    return row->programMs;
}

void TimelinePage::showContextMenu(std::int64_t ms, const wxPoint& where) {
    const std::optional<std::int64_t> start = startAt(ms);
    wxMenu menu;
    wxMenuItem* item =
        menu.Append(wxID_ANY, runFromHereLabel, "Run current program from this moment");
    // The picture must be of the program that would run, and no run may be under way.
    item->Enable(start && !plotCanvas->stale() && runFrom.possible &&
                 runFrom.possible(shownProgram));
    // An enabled item implies that `start` holds a moment, so the check must come before it is
    // read.
    if (menuChooser(menu, where) == item->GetId() && item->IsEnabled()) runFrom.start(*start);
}

void TimelinePage::OnExport(wxCommandEvent&) {
    exportPicture();
}

wxString TimelinePage::exportQuestion() const {
    const TimeWindow window = plotCanvas->shownWindow();
    // The canvas gives toMs 0 for the whole run, so there is no stretch to name.
    if (window.toMs == 0) return "Export the timeline picture: the whole run";
    return wxString::FromUTF8(
        "Export the timeline picture: " + stretchText(window.fromMs, window.toMs) + ", as shown");
}

// False means nothing shown, a question cancelled or a failed write; only the last is reported and
// shown to the user.
bool TimelinePage::exportPicture() {
    if (!shown) return false;
    Dialogs::FileChoice choice;
    const wxString name = pictureNameFor(programFileName ? programFileName() : wxString());
    const Dialogs::FileRequest request{exportQuestion(), exportDir(), pictureWildcard, wxFD_SAVE,
                                       name};
    if (!dialogs.askFile(this, request, choice)) return false;
    // Added before the check for an existing file, so that the question is about the name really
    // written: "demo" asks about "demo.svg".
    const wxString path = withPictureExtension(choice.path);
    if (wxFileName::FileExists(path) && !dialogs.confirmReplace(this, path, exportCaption))
        return false;
    const TimeWindow window = plotCanvas->shownWindow();
    wxString problem;
    if (exportTimeline(*shown, TimelineView{window.fromMs, window.toMs}, path, problem)) {
        reportExport("Timeline picture written to " + path);
        return true;
    }
    reportExport("Timeline picture not written: " + path + ": " + problem);
    dialogs.showMessage(this, wxString::Format("Could not write %s\n\n%s", path, problem),
                        exportCaption, wxOK | wxICON_ERROR);
    return false;
}

void TimelinePage::reportExport(const wxString& line) {
    if (exportListener) exportListener(line);
}
