#include <wx/log.h>
#include <wx/textctrl.h>

#include "AppPath.h"
#include "MyFrame.h"
#include "SerialPortList.h"
#include "Settings.h"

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
    Settings settings(settingsPath());
    // Shown once the window is up; the start goes on with the defaults.
    if (!settings.readProblem().empty()) wxLogWarning("%s", settings.readProblem());
    settings.readFile(fileName, curDir, curPath);
    wxArrayString recent = settings.readRecentFiles();
    // The history puts each added file first: add the oldest first.
    for (auto path = recent.rbegin(); path != recent.rend(); ++path)
        recentFiles.AddFileToHistory(*path);
    handleRunOption(options.args);
    if (!curPath.empty() && !batchMode) loadRememberedFile();
    settings.readPort(port);
    settlePort(settings);
}

void MyFrame::handleRunOption(const wxArrayString& args) {
    if (args.size() != 3 || args[1] != "-r") return;
    curPath = args[2];
    curDir = "./";
    if (loadProgram(curPath)) {
        showTitle();
        batchMode = true;
    } else {
        curPath.clear();
    }
}

// A remembered file that cannot be read is forgotten, so that Save cannot write the empty
// editor over it.
void MyFrame::loadRememberedFile() {
    if (loadProgram(curPath))
        showTitle();
    else
        curPath.clear();
}

void MyFrame::settlePort(Settings& settings) {
    if (isUsablePort(port)) {
        dIO.setPort(port.utf8_str());
        return;
    }
    wxString chosen;
    if (!dialogs->choosePort(this, DialogRequests::startupPort(scanSerialPorts()), chosen)) return;
    port = chosen;
    settings.writePort(port);
    saveSettings(settings);
    dIO.setPort(port.utf8_str());
}
