#include "MyFrame.h"
#include "serial/PortCandidates.h"
#include "settings/Settings.h"

void MyFrame::OnProperties(wxCommandEvent&) {
    // The port belongs to the run while one is active.
    if (runActive()) return;
    Settings settings(settingsPath());
    wxString chosen;
    if (!dialogs->choosePort(this,
                             DialogRequests::propertiesPort(
                                 withPortInUse(portCandidates(usualPortPlaces()), port), port),
                             chosen))
        return;
    port = chosen;
    dIO.setPort(port.utf8_str());
    identifiedGenerator(dIO.readID());
    if (dIO.error != 0) {
        wxString reason = wxString::FromUTF8(DevIO::errorText(dIO.error).c_str());
        dialogs->showMessage(
            this,
            wxString::Format("Error opening %s    \n\n%s   ", wxString::FromUTF8(dIO.port), reason),
            "Communication error", wxOK | wxICON_INFORMATION);
        return;
    }
    settings.writePort(port);
    saveSettings(settings);
}
