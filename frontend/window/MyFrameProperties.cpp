#include "window/MyFrame.h"
#include "serial/PortCandidates.h"
#include "settings/Settings.h"

void MyFrame::OnProperties(wxCommandEvent&) {
    // The port belongs to the run while one is active.
    if (runActive()) return;
    if (askingLink) {
        // The link is being asked: the question comes once it is free.
        afterAsking.push_back([this] {
            wxCommandEvent again;
            OnProperties(again);
        });
        return;
    }
    wxString chosen;
    if (!dialogs->choosePort(this,
                             DialogRequests::propertiesPort(
                                 withPortInUse(portCandidates(usualPortPlaces()), port), port),
                             chosen))
        return;
    port = chosen;
    link.setPort(port.utf8_str());
    // A silent generator takes the reply's time-out: off the window's thread.
    identifyThen(1, [this](const std::optional<IdentifiedGenerator>& answer) {
        onPropertiesIdentified(answer);
    });
}

void MyFrame::onPropertiesIdentified(const std::optional<IdentifiedGenerator>& answer) {
    identifiedGenerator(answer);
    if (link.errorCode() != 0) {
        wxString reason = wxString::FromUTF8(DevIO::errorText(link.errorCode()).c_str());
        dialogs->showMessage(this,
                             wxString::Format("Error opening %s    \n\n%s   ",
                                              wxString::FromUTF8(link.portName()), reason),
                             "Communication error", wxOK | wxICON_INFORMATION);
        return;
    }
    Settings settings(settingsPath());
    settings.writePort(port);
    saveSettings(settings);
}
