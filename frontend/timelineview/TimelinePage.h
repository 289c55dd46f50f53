#pragma once
#include <wx/panel.h>
#include <wx/timer.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "generator/GeneratorModel.h"
#include "timeline/DryRun.h"
#include "timeline/RunPosition.h"
#include "timelineview/DryRunWorker.h"

class Dialogs;
class TimelineCanvas;
class wxButton;
class wxMenu;
class wxStaticText;

// The "Timeline" page: the plot of the program's dry run, its exact time, and during a run a
// cursor at the moment being played with the time left. Dry runs go to a worker of the page's
// own; only the result for the latest request is shown. A program with a fault the run meets
// after its start shows the steps before it and where the run stops; one with a fault of its
// text leaves the last picture in place, veiled as out of date.
class TimelinePage : public wxPanel {
  public:
    struct RunView {
        std::function<bool()> active;           // a run is active
        const RunPosition* position = nullptr;  // where the run stands, from its events
        // At every look at the position, with the moment the cursor and the time left show.
        std::function<void(std::int64_t positionMs)> moved;
    };
    using TextListener = std::function<void(const wxString&)>;
    using LineListener = std::function<void(unsigned line, const std::string& program)>;
    using ResultListener = std::function<void(const std::string& program, const DryRunResult&)>;
    // The context menu's "Run from here": whether a run of the program shown can start now, and
    // the start at a moment of program time.
    struct RunFrom {
        std::function<bool(const std::string& program)> possible;
        std::function<void(std::int64_t programMs)> start;
    };
    // Shows a popup menu and gives the chosen item's identifier (wxID_NONE for none); tests
    // choose without a menu on the screen.
    using MenuChooser = std::function<int(wxMenu& menu, const wxPoint& where)>;
    static constexpr int followMs = 100;

    TimelinePage(wxWindow* parent, Dialogs& dialogs, std::function<wxString()> exportDir);
    // The program file's name (empty for a program without one): the picture's file is offered
    // under a name made from it.
    void setProgramFileName(std::function<wxString()> name) { programFileName = std::move(name); }
    // A line for the status bar after each export: the file written, or why it was not.
    void onExportReport(TextListener listener) { exportListener = std::move(listener); }
    ~TimelinePage() override;

    // The generator the dry runs play on; a change plays the program again.
    void setModel(const GeneratorModel& model);
    // Plays `program` unless it is the one shown or on its way already.
    void showProgram(const std::string& program);
    // The editor's program has a fault: the picture shown no longer stands for it.
    void showFault();
    // A new document: no picture, no run end, the whole run in view, until its program plays.
    void startOver();
    // Moves the cursor with the run until it is no longer active.
    void followRun(RunView view);
    // How the last run ended, shown in place of the time left until the next run.
    void showRunEnd(const wxString& ending);
    const wxString& runEndText() const { return runEnding; }

    // The line everything above the page should show: the time left during a run, else the
    // exact time. Also called whenever it changes.
    void onSummary(TextListener listener) { summaryListener = std::move(listener); }
    // A click on a step: its 1-based program line and the program it belongs to.
    void onLineClicked(LineListener listener) { lineListener = std::move(listener); }

    // Every dry run result the page takes, with the program it was played from, e.g. for the
    // editor's notes about the line.
    void onResult(ResultListener listener) { resultListeners.push_back(std::move(listener)); }
    void onRunFrom(RunFrom handlers) { runFrom = std::move(handlers); }
    void setMenuChooser(MenuChooser chooser) { menuChooser = std::move(chooser); }
    // The program time a run started at the moment `ms` of the plot begins at: the start of
    // the step (or pause) playing there. None where no kept step plays.
    std::optional<std::int64_t> startAt(std::int64_t ms) const;

    // Asks for a file and writes the picture to it, of the stretch of time the page shows; false
    // when nothing was written.
    bool exportPicture();

    wxString totalText() const;
    // What the page's own label shows: the exact time, or "computing…" while a dry run of the
    // editor's program is on its way.
    wxString totalLabelText() const;
    wxString timeLeftText() const;
    wxString summary() const;
    bool following() const { return followTimer.IsRunning(); }
    // The cursor moves with the run's program time.
    bool cursorMoving() const { return run.position != nullptr && run.position->moving(); }
    // The program time the cursor was last drawn at, and where the run stands now.
    std::optional<std::int64_t> cursorAtMs() const { return cursorMs; }
    std::optional<std::int64_t> programMs() const;
    TimelineCanvas& canvas() const { return *plotCanvas; }
    // The picture has the keyboard: it keeps it when a run ends.
    bool hasKeyboard() const;
    // The result shown, null before the first.
    const DryRunResult* shownResult() const { return shown.get(); }
    // The program the result shown was played from.
    const std::string& shownResultProgram() const { return shownProgram; }
    bool dryRunPending() const { return wantedId != 0 && wantedId != shownId; }
    bool dryRunPlaying() const { return worker->playing(); }

  private:
    void request(const std::string& program);
    void accept(const DryRunWorker::Outcome& outcome);
    void OnFollow(wxTimerEvent& event);
    void OnExport(wxCommandEvent& event);
    void stopFollowing();
    void drawCursor(std::optional<std::int64_t> ms);
    void showTexts();
    void clicked(std::int64_t ms);
    void showContextMenu(std::int64_t ms, const wxPoint& where);
    void createLegend();
    // "Export the timeline picture: the whole run", or the stretch shown.
    wxString exportQuestion() const;
    void reportExport(const wxString& line);

    Dialogs& dialogs;
    std::function<wxString()> exportDir;
    std::function<wxString()> programFileName;
    TextListener exportListener;
    wxStaticText* total = nullptr;
    wxStaticText* timeLeft = nullptr;
    wxButton* exportButton = nullptr;
    std::array<wxStaticText*, 3> legend{};  // channel A, channel B, pause
    TimelineCanvas* plotCanvas = nullptr;

    GeneratorModel model = GeneratorModel::widest();
    std::string wantedProgram;
    std::uint64_t wantedId = 0;  // 0: no result is wanted (the program has a fault)
    std::uint64_t shownId = 0;
    std::shared_ptr<const DryRunResult> shown;
    std::string shownProgram;
    bool faulty = false;

    RunView run;
    std::optional<std::int64_t> cursorMs;
    wxTimer followTimer;
    TextListener summaryListener;
    LineListener lineListener;
    std::vector<ResultListener> resultListeners;
    RunFrom runFrom;
    MenuChooser menuChooser;
    wxString lastSummary;
    wxString runEnding;
    std::unique_ptr<DryRunWorker> worker;  // its results come back through CallAfter
};
