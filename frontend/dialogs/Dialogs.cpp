#include "dialogs/Dialogs.h"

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

const char* const stopRunText = "A program is running. Stop it and quit?";
const char* const saveProgramCaption = "Save program file";
const char* const exportPalmCaption = "Export to Palm Format";
const char* const aboutCaption = "About Zelt";

// A box as narrow as the version line alone cut its title in the window manager's frame.
wxString aboutText(const wxString& version, const wxString& model) {
    return wxString::Format("Zelt %s  %s", version, model) +
           "\n\nPlays frequency programs on two-channel serial frequency generators." +
           "\n\nCopyright 2026 The Zelt developers. Released under the MIT License.";
}

Dialogs::FileRequest openProgram(const wxString& dir) {
    return {"Open a program file", dir, programWildcard, wxFD_OPEN, wxString()};
}

// No question before overwriting: Save As replaces an existing file as it is.
Dialogs::FileRequest saveProgram(const wxString& dir, const wxString& name) {
    return {saveProgramCaption, dir, programWildcard, wxFD_SAVE, name};
}

Dialogs::FileRequest exportPalm(const wxString& dir, const wxString& programFile) {
    const wxString name =
        programFile.empty() ? wxString() : wxFileName(programFile).GetName() + ".pdb";
    return {"Enter Palm file name (31 char max)", dir, palmWildcard, wxFD_SAVE, name};
}

Dialogs::PortRequest startupPort(const std::vector<SerialPortEntry>& ports) {
    return {portMessage, portCaption, ports, 0, wxOK | wxCANCEL | wxCENTRE};
}

Dialogs::PortRequest propertiesPort(const std::vector<SerialPortEntry>& ports,
                                    const wxString& current) {
    return {portMessage, portCaption, ports, entryIndex(ports, current),
            wxOK | wxCANCEL | wxCENTRE};
}

Dialogs::OkCancelLabels playWithoutGeneratorLabels() {
    return {"&Play without a generator", "&Cancel"};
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

wxString recoveryRefusedText(const wxString& path, const wxString& reason) {
    return wxString::Format(
        "The unsaved changes kept in %s were not restored: %s.\n\nThe file is left as it is.", path,
        reason);
}

}  // namespace DialogRequests
