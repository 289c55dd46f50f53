/*
 * Settles which port the link uses, from the stored setting or the user's choice. At start-up a
 * chosen port is stored at once, before anything has been tried on it. From Properties it goes to
 * the link first, an identification follows, and only then does propertiesAnswered() decide
 * whether to store it.
 */
#include "run/PortQuestions.h"

#include "dialogs/Dialogs.h"
#include "document/SettingsFile.h"
#include "run/GeneratorLink.h"
#include "serial/PortCandidates.h"
#include "settings/Settings.h"

namespace {

constexpr std::size_t shortestPort = 3;
constexpr std::size_t longestPort = 254;  // what the link can hold

// The minimum counts characters, the maximum UTF-8 bytes: 200 letters of two bytes each make 400
// and are refused.
bool isUsablePort(const wxString& port) {
    return port.length() >= shortestPort && port.utf8_str().length() <= longestPort;
}

}  // namespace

PortQuestions::PortQuestions(wxWindow& inWindow, Dialogs& inDialogs, GeneratorLink& inLink,
                             wxString settingsPath)
    : window(inWindow), dialogs(inDialogs), link(inLink), settingsFile(std::move(settingsPath)) {}

void PortQuestions::settleAtStart(Settings& settings) {
    wxString port;
    settings.readPort(port);
    if (isUsablePort(port)) {
        link.setPort(port);
        return;
    }
    // If the user declines, nothing is stored and the link gets no port here.
    wxString chosen;
    if (!dialogs.choosePort(&window, DialogRequests::startupPort(portCandidates(usualPortPlaces())),
                            chosen))
        return;
    settings.writePort(chosen);
    saveSettingsOrSay(settings, dialogs, &window);
    link.setPort(chosen);
}

void PortQuestions::askInProperties() {
    const wxString port = link.port();
    wxString chosen;
    if (!dialogs.choosePort(&window,
                            DialogRequests::propertiesPort(
                                withPortInUse(portCandidates(usualPortPlaces()), port), port),
                            chosen))
        return;
    // Must precede the identification, which runs on whatever port the link holds.
    link.setPort(chosen);
    // A silent generator takes the reply's time-out: off the window's thread.
    link.identifyThen(1, [this](const std::optional<IdentifiedGenerator>& answer) {
        // The link's status is brought up to date first, so it is already right while an error box
        // is open.
        link.identified(answer);
        propertiesAnswered();
    });
}

// The port is stored once it opens, whoever answers on it.
void PortQuestions::propertiesAnswered() {
    DevIO& device = link.device();
    // On an error the stored port stays as it was, while the link keeps the one just chosen.
    if (device.errorCode() != 0) {
        const wxString reason = wxString::FromUTF8(DevIO::errorText(device.errorCode()).c_str());
        dialogs.showMessage(&window,
                            wxString::Format("Error opening %s    \n\n%s   ",
                                             wxString::FromUTF8(device.portName()), reason),
                            "Communication error", wxOK | wxICON_INFORMATION);
        return;
    }
    Settings settings(settingsFile);
    settings.writePort(link.port());
    saveSettingsOrSay(settings, dialogs, &window);
}
