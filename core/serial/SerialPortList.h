#pragma once
#include <wx/string.h>

#include <vector>

// One port the port question offers.
struct SerialPortEntry {
    wxString name;    // what the link is given and the settings file keeps
    wxString device;  // the device file the name stands for
    bool present;     // the device file exists (a dangling link does not)
};

// The ports on offer: "COM1".."COM9" first, whether or not they are present, then the serial
// devices found under devRoot: ttyS* not already named by a COM entry, ttyUSB*, ttyACM* and the
// names under serial/by-id, each with the device its link points to. Each group in natural order
// (ttyS9 before ttyS10).
std::vector<SerialPortEntry> scanSerialPorts(const wxString& devRoot = "/dev");

// Any port name as an entry: its device as the link would open it (DevIO::devicePath), a device
// under /dev looked up under devRoot instead.
SerialPortEntry describeSerialPort(const wxString& name, const wxString& devRoot = "/dev");

// The entries with `current` appended when it is not empty and not among them, so that whatever
// port is in use can be shown as chosen.
std::vector<SerialPortEntry> withPortInUse(std::vector<SerialPortEntry> entries,
                                           const wxString& current,
                                           const wxString& devRoot = "/dev");

// Where the symbolic link `path` points, as an absolute path (a relative target is taken from
// the link's folder); empty when `path` is not a link.
wxString linkTarget(const wxString& path);

// Index of the entry named `current` (case-sensitive); 0 ("COM1") when none is.
int entryIndex(const std::vector<SerialPortEntry>& entries, const wxString& current);
