#include <wx/log.h>

#include <cstdio>

#include "document/ProgramDocument.h"
#include "run/GeneratorLink.h"
#include "run/PortQuestions.h"
#include "run/WindowRun.h"
#include "settings/Settings.h"
#include "window/MyFrame.h"
#include "window/WindowCommandLine.h"

// "-r PROGRAM" loads the program to run it at once; a lone PROGRAM (a file opened from the
// desktop) is opened as Open would, without writing the settings.
void MyFrame::readStartupSettings(const StartupOptions& options) {
    const WindowCommandLine commandLine = WindowCommandLine::parse(options.args);
    link->device().setTraceStream(commandLine.verbose ? stdout : nullptr);
    if (!commandLine.controlPath.empty()) serveControl(commandLine.controlPath);
    Settings settings(document->settingsPath());
    // Shown once the window is up; the start goes on with the defaults.
    if (!settings.readProblem().empty()) wxLogWarning("%s", settings.readProblem());
    document->startUp(settings, commandLine.program, commandLine.runProgram);
    batchMode = commandLine.runProgram && !document->path().empty();
    showTitle();
    ports->settleAtStart(settings);
}

// A path that cannot be used is said, and the window works without it.
void MyFrame::serveControl(const wxString& path) {
    std::string error;
    if (run->serveControl(path, error)) return;
    std::fprintf(stderr, "zelt: %s\n", error.c_str());
    wxLogError("%s", wxString::FromUTF8(error));
}

void MyFrame::OnProperties(wxCommandEvent&) {
    // The port belongs to the run while one is active.
    if (runActive()) return;
    // The link is being asked: the question comes once it is free.
    if (link->queueWhileAsking([this] {
            wxCommandEvent again;
            OnProperties(again);
        }))
        return;
    ports->askInProperties();
}
