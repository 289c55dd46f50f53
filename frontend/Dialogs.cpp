#include "Dialogs.h"

#include <wx/defs.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

namespace {

const char* const programWildcard =
    "Program Files(*.frq)|*.frq|Text Files(*.txt)|*.txt|All files(*.*)|*.*";
const char* const palmWildcard = "Palm databases(*.pdb)|*.pdb|All files(*.*)|*.*";
const char* const portMessage =
    "Please select the serial port where the frequency generator is connected.";
const char* const portCaption = "Select Serial Port";

}  // namespace

Dialogs::FileChoice fileChoiceFor(const wxString& path) {
    wxFileName name(path);
    return {path, name.GetFullName(), name.GetPath()};
}

namespace DialogRequests {

Dialogs::FileRequest openProgram(const wxString& dir) {
    return {"Open a program file", dir, programWildcard, wxFD_OPEN};
}

// No question before overwriting: Save As replaces an existing file as it is.
Dialogs::FileRequest saveProgram(const wxString& dir) {
    return {"Save program file", dir, programWildcard, wxFD_SAVE};
}

Dialogs::FileRequest exportPalm(const wxString& dir) {
    return {"Enter Palm file name (31 char max)", dir, palmWildcard, wxFD_SAVE};
}

Dialogs::PortRequest startupPort(const std::vector<SerialPortEntry>& ports) {
    return {portMessage, portCaption, ports, 0, wxOK | wxCENTRE};
}

Dialogs::PortRequest propertiesPort(const std::vector<SerialPortEntry>& ports,
                                    const wxString& current) {
    return {portMessage, portCaption, ports, entryIndex(ports, current),
            wxOK | wxCANCEL | wxCENTRE};
}

wxString saveChangesText(const wxString& programName) {
    return wxString::Format(
        "The program \"%s\" has changed.\n\nSave the changes? If you discard them, they are lost.",
        programName);
}

wxString replaceFileText(const wxString& path) {
    return wxString::Format("The file \"%s\" already exists.\n\nReplace it?", path);
}

wxString recoveryText(const wxString& programName) {
    return wxString::Format(
        "Zelt was ended while the program \"%s\" had unsaved changes, "
        "which were kept.\n\nRestore them?",
        programName);
}

const char* const recoveryCaption = "Unsaved changes kept";

}  // namespace DialogRequests
