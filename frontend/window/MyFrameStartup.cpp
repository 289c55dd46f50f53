#include <wx/filename.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <cstdio>

#include "window/MyFrame.h"
#include "serial/PortCandidates.h"
#include "settings/AppPath.h"
#include "settings/Settings.h"

namespace {

constexpr std::size_t shortestPort = 3;
constexpr std::size_t longestPort = 254;  // what the link can hold

bool isUsablePort(const wxString& port) {
    return port.length() >= shortestPort && port.utf8_str().length() <= longestPort;
}

}  // namespace

wxString MyFrame::stFindAppPath(const wxString& argv0, const wxString& cwd,
                                const wxString& appVariableName) {
    return findAppPath(argv0, cwd, appVariableName);
}

void MyFrame::readStartupSettings(const StartupOptions& options) {
    const WindowCommandLine commandLine = WindowCommandLine::parse(options.args);
    link.setTraceStream(commandLine.verbose ? stdout : nullptr);
    if (!commandLine.controlPath.empty()) serveControl(commandLine.controlPath);
    Settings settings(settingsPath());
    // Shown once the window is up; the start goes on with the defaults.
    if (!settings.readProblem().empty()) wxLogWarning("%s", settings.readProblem());
    settings.readFile(fileName, curDir, curPath);
    wxArrayString recent = settings.readRecentFiles();
    // The history puts each added file first: add the oldest first.
    for (auto path = recent.rbegin(); path != recent.rend(); ++path)
        recentFiles.AddFileToHistory(*path);
    if (!openProgramArgument(commandLine) && !curPath.empty()) loadRememberedFile();
    settings.readPort(port);
    settlePort(settings);
}

// "-r PROGRAM" loads the program to run it at once; a lone PROGRAM (a file opened from the
// desktop) is opened as Open would, without writing the settings. True when the command line
// named a program, loaded or not: the remembered file then stays unloaded.
bool MyFrame::openProgramArgument(const WindowCommandLine& commandLine) {
    if (commandLine.program.empty()) return false;
    const wxString path = commandLine.runProgram
                              ? commandLine.program
                              : wxFileName(commandLine.program).GetAbsolutePath();
    if (commandLine.runProgram) curDir = "./";
    if (!loadProgram(path)) {
        curPath.clear();
        return true;
    }
    curPath = path;
    if (commandLine.runProgram) {
        batchMode = true;
    } else {
        const Dialogs::FileChoice file = fileChoiceFor(path);
        fileName = file.fileName;
        curDir = file.directory;
    }
    showTitle();
    return true;
}

// A remembered file that cannot be read is forgotten, so that Save cannot write the empty
// editor over it.
void MyFrame::loadRememberedFile() {
    if (loadProgram(curPath))
        showTitle();
    else
        curPath.clear();
}

// The commands act on the current run through its thread-safe controls and readings, from the
// server's thread; a path that cannot be used is said, and the window works without it.
void MyFrame::serveControl(const wxString& path) {
    std::string error;
    const bool serving = controlServer.open(path.utf8_string(), &error) &&
                         controlServer.start([this](const std::string& line) {
                             return answerRunCommand(line, controlTarget);
                         });
    if (serving) return;
    if (error.empty()) error = "cannot start the control socket's thread";
    std::fprintf(stderr, "zelt: %s\n", error.c_str());
    wxLogError("%s", wxString::FromUTF8(error));
}

void MyFrame::settlePort(Settings& settings) {
    if (isUsablePort(port)) {
        link.setPort(port.utf8_str());
        return;
    }
    wxString chosen;
    if (!dialogs->choosePort(this, DialogRequests::startupPort(portCandidates(usualPortPlaces())),
                             chosen))
        return;
    port = chosen;
    settings.writePort(port);
    saveSettings(settings);
    link.setPort(port.utf8_str());
}
