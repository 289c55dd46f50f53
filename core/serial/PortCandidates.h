#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

#include "serial/SerialPortList.h"

// Where the port question looks for ports besides the serial devices.
struct PortPlaces {
    wxString devRoot = "/dev";
    // Folders whose symbolic links into devRoot/pts are offered: a simulated generator's link
    // lies in the folder it was started in or in /tmp.
    wxArrayString linkFolders;
};

// The folder the program runs in and /tmp.
PortPlaces usualPortPlaces();

// Every port worth offering: the serial devices of scanSerialPorts, then each link in the link
// folders that points to a pseudo-terminal under devRoot/pts, named by its full path with the
// terminal as its device, in natural order per folder.
std::vector<SerialPortEntry> portCandidates(const PortPlaces& places);
