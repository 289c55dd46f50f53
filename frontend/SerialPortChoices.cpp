#include "SerialPortChoices.h"

#include <wx/dir.h>
#include <wx/filename.h>

namespace {

constexpr int comPortCount = 9;

// Full paths of the entries of `dir` matching `pattern`, sorted; none when dir is missing.
wxArrayString devicesIn(const wxString& dir, const wxString& pattern) {
    wxArrayString found;
    if (!wxDir::Exists(dir)) return found;
    wxDir listing(dir);
    if (!listing.IsOpened()) return found;
    wxString name;
    for (bool more = listing.GetFirst(&name, pattern, wxDIR_FILES); more;
         more = listing.GetNext(&name))
        found.Add(dir + "/" + name);
    found.Sort();
    return found;
}

}  // namespace

wxArrayString serialPortChoices(const wxString& devDir) {
    wxArrayString choices;
    for (int i = 1; i <= comPortCount; ++i) choices.Add(wxString::Format("COM%d", i));
    for (const char* pattern : {"ttyUSB*", "ttyACM*"})
        for (const wxString& device : devicesIn(devDir, pattern)) choices.Add(device);
    for (const wxString& device : devicesIn(devDir + "/serial/by-id", "*")) choices.Add(device);
    return choices;
}

int preselectedPort(const wxArrayString& choices, const wxString& port) {
    int index = choices.Index(port, true);
    return index == wxNOT_FOUND ? 0 : index;
}
