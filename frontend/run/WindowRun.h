#pragma once
#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "control/ControlServer.h"
#include "control/RunCommands.h"
#include "display/LabelDisplay.h"
#include "engine/EarlyEnd.h"
#include "engine/EventFanOut.h"
#include "engine/RunControls.h"
#include "engine/StartPoint.h"
#include "run/RunReport.h"
#include "run/WindowTarget.h"
#include "session/RunSession.h"
#include "timeline/DryRun.h"
#include "timeline/RunPosition.h"
#include "timeline/TimeLabel.h"

class Dialogs;
class GeneratorLink;
class wxFrame;
class wxNotebook;
class wxStyledTextEvent;

// A run of the editor's program from the window and what it leaves behind: the session that
// prepares it on the link, its controls, where it stands, the labels it drives, how it ended
// and where it could resume. The engine's events fan out from here; the window's thread starts,
// ends and forgets runs.
class WindowRun {
  public:
    // The run plays: whoever follows it (the Timeline) starts now.
    using Launched = std::function<void()>;

    // All borrowed; they outlive the run. `controls` are the labels, pages and editor it drives.
    WindowRun(wxFrame& window, Dialogs& dialogs, GeneratorLink& link,
              const WindowTarget::Controls& controls);
    ~WindowRun();
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    void onLaunched(Launched listener) { launched = std::move(listener); }
    // How each run ended ("finished", "fault in line 3", ...), once it has.
    void onEnded(std::function<void(const wxString&)> listener) { ended = std::move(listener); }

    // A run is active, or being started (its identification is under way).
    bool active() const { return controls.isRunning() || identifying.load(); }
    // The engine plays (a run being started does not yet).
    bool playing() const { return controls.isRunning(); }
    bool engineActive() { return controls.flag().engineActive.load(); }
    RunControls::State state() { return controls.state(); }
    // Resume can act: the last run ended early and the editor's text is still its program.
    bool canResume() const { return resumeAtMs.has_value() && !active(); }

    // Run: resumes a paused run, else starts `program` from the top.
    void run(const std::string& program);
    void resume(const std::string& program);
    // Every run starts here: from the top, where the last run ended, a line or a moment.
    void start(const std::string& program, const StartPoint& start);
    void stop();
    void togglePause() { controls.togglePause(); }
    void toggleHold() { controls.toggleHold(); }
    void skip() { controls.skip(); }
    // Stops the run and waits until its engine no longer uses the link and the labels; no run
    // starts any more. False when it has not let go within `timeoutMs`.
    bool end(int timeoutMs);
    // The window closes: nothing reaches its controls any more.
    void detach() { target->detach(); }

    // A new document: the last run's end text, report and resume point no longer stand.
    void forget();

    // Where the run stands and what the Time label shows at `positionMs`.
    const RunPosition& position() const { return runPosition; }
    void showTimeAt(std::int64_t positionMs) { timeLabel.showAt(positionMs); }
    // The dry run of the program being run gives the Time label its exact total.
    void takeRunLength(const std::string& program, const DryRunResult& result);
    // The program of the run being started, or of the last one.
    const std::string& program() const { return runProgram; }
    // The model identified at the start of the current run.
    const wxString& generatorName() const { return runDevName; }

    // --control: other processes act on the current run. False, said, when it cannot serve.
    bool serveControl(const wxString& path, std::string& error);

  private:
    void OnProgramModified(wxStyledTextEvent& event);
    void settlePrevious();
    void onPrepared(const SessionOutcome& outcome);
    void onStartNotReached(const std::string& reason);
    void onIdentified(const SessionOutcome& outcome);
    bool launch(const SessionOutcome& outcome);
    void onRunEnded();
    void editable(bool editable);

    wxFrame& window;
    Dialogs& dialogs;
    GeneratorLink& link;
    ProgramEditor& editor;
    wxNotebook& pages;
    Launched launched;
    std::function<void(const wxString&)> ended;

    std::unique_ptr<WindowTarget> target;
    LabelDisplay ui;
    RunControls controls;
    RunPosition runPosition;
    TimeLabel timeLabel{ui, runPosition};
    // --control reads the run; it ends before what it reads.
    RunCommandTarget controlTarget{controls, runPosition, timeLabel};
    ControlServer controlServer;
    std::unique_ptr<RunEvents> faultMarks;
    RunReport report;
    EarlyEnd earlyEnd;
    EventFanOut events;
    RunSession session;
    std::function<bool()> keyboardStays;  // another part of the window keeps the keyboard
    std::string runProgram;
    StartPoint runStart;
    std::optional<std::int64_t> resumeAtMs;  // gone when the program changes
    std::atomic<bool> identifying{false};
    bool cancelled = false;
    wxString runDevName;
};
