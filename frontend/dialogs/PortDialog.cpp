/*
 * Asks for a port through a list and a text field that are kept in step, while the field alone
 * decides the answer. Choosing an entry writes its name into the field, and typing looks the text
 * up in the list. The list's handlers write with ChangeValue, which sends no text event; Browse
 * writes with SetValue, so that the typing handler runs and matches the list to the new path. OK
 * depends on the field only, so a device that is not listed can still be given.
 */
#include "dialogs/PortDialog.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int border = 8;
const wxSize listSize(420, 220);
const char* const browseMessage = "Choose the generator's serial device";
const char* const defaultDeviceDir = "/dev";

wxArrayString labelsOf(const std::vector<SerialPortEntry>& ports) {
    wxArrayString labels;
    for (const SerialPortEntry& entry : ports) labels.Add(portLabel(entry));
    return labels;
}

// Browse starts where the typed device lies, or in the device directory.
wxString browseStartDir(const wxString& typed) {
    // For "/dev/ttyS2" this gives "/dev", which is used when it exists. A bare name such as "COM3"
    // has no leading slash and falls through to the default.
    wxString dir = wxFileName(typed).GetPath();
    if (typed.StartsWith("/") && wxFileName::DirExists(dir)) return dir;
    return defaultDeviceDir;
}

}  // namespace

wxString portLabel(const SerialPortEntry& entry) {
    wxString label = entry.name;
    if (entry.device != entry.name) label += "  " + entry.device;
    if (!entry.present) label += "  (not present)";
    return label;
}

PortDialog::PortDialog(wxWindow* parent, const Dialogs::PortRequest& request)
    : wxDialog(parent, wxID_ANY, request.caption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      ports(request.ports) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, request.message), 0, wxALL, border);
    list = new wxListBox(this, wxID_ANY, wxDefaultPosition, listSize, labelsOf(ports), wxLB_SINGLE);
    sizer->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, border);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Port or device path:"), 0,
               wxLEFT | wxRIGHT | wxTOP, border);
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    field = new wxTextCtrl(this, wxID_ANY);
    pathRow->Add(field, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, border);
    auto* browse = new wxButton(this, wxID_ANY, "&Browse...");
    pathRow->Add(browse, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(pathRow, 0, wxEXPAND | wxALL, border);
    // The style also carries flags for other purposes, such as wxCENTRE below; the mask lets only
    // the OK and Cancel bits choose buttons.
    sizer->Add(CreateStdDialogButtonSizer(request.style & (wxOK | wxCANCEL)), 0, wxEXPAND | wxALL,
               border);
    SetSizerAndFit(sizer);

    // A selection outside the list, such as -1 or any index into an empty list, leaves the field
    // empty, and OK stays disabled until something is entered.
    if (request.selection >= 0 && request.selection < static_cast<int>(ports.size())) {
        list->SetSelection(request.selection);
        list->EnsureVisible(request.selection);
        field->ChangeValue(ports[request.selection].name);
    }
    list->Bind(wxEVT_LISTBOX, &PortDialog::OnListSelect, this);
    list->Bind(wxEVT_LISTBOX_DCLICK, &PortDialog::OnListActivate, this);
    field->Bind(wxEVT_TEXT, &PortDialog::OnPathTyped, this);
    browse->Bind(wxEVT_BUTTON, &PortDialog::OnBrowse, this);
    Bind(wxEVT_UPDATE_UI, &PortDialog::OnUpdateOk, this, wxID_OK);
    if (request.style & wxCENTRE) CentreOnParent();
}

wxString PortDialog::port() const {
    return field->GetValue().Strip(wxString::both);
}

void PortDialog::OnListSelect(wxCommandEvent& event) {
    int index = event.GetSelection();
    if (index >= 0 && index < static_cast<int>(ports.size())) field->ChangeValue(ports[index].name);
}

void PortDialog::OnListActivate(wxCommandEvent& event) {
    // The field must be filled first, because port() reads the field and not the list. An entry
    // whose name is blank does not close the dialog.
    OnListSelect(event);
    if (!port().empty()) EndModal(wxID_OK);
}

// A typed name that is on the list shows as chosen there; any other leaves the list unchosen.
void PortDialog::OnPathTyped(wxCommandEvent&) {
    const wxString typed = port();
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (ports[i].name == typed) {
            // SetSelection sends no list event, so the text being typed is not written over. With
            // duplicate names the first entry is the one shown as chosen.
            list->SetSelection(static_cast<int>(i));
            return;
        }
    list->SetSelection(wxNOT_FOUND);
}

void PortDialog::OnBrowse(wxCommandEvent&) {
    wxFileDialog dialog(this, browseMessage, browseStartDir(port()), wxEmptyString, "*", wxFD_OPEN);
    // A cancelled file dialog leaves both the field and the list as they were.
    if (dialog.ShowModal() != wxID_OK) return;
    field->SetValue(dialog.GetPath());
}

void PortDialog::OnUpdateOk(wxUpdateUIEvent& event) {
    event.Enable(!port().empty());
}
