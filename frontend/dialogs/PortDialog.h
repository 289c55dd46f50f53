#pragma once
#include <wx/dialog.h>

#include "dialogs/Dialogs.h"

class wxListBox;
class wxTextCtrl;

// The port question: the ports on offer in a list (each marked when its device is missing), a
// field that takes any device path, typed or found with Browse, and OK (with Cancel when the
// request asks for it). The field holds the answer; choosing an entry fills it in.
class PortDialog : public wxDialog {
  public:
    PortDialog(wxWindow* parent, const Dialogs::PortRequest& request);

    // The port in the field, without surrounding blanks.
    wxString port() const;
    wxListBox* portList() const { return list; }
    wxTextCtrl* pathField() const { return field; }

  private:
    void OnListSelect(wxCommandEvent& event);
    void OnListActivate(wxCommandEvent& event);
    void OnPathTyped(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnUpdateOk(wxUpdateUIEvent& event);

    std::vector<SerialPortEntry> ports;
    wxListBox* list = nullptr;
    wxTextCtrl* field = nullptr;
};

// How an entry reads in the list: the name, the device when it differs, and a mark when the
// device is missing, e.g. "COM3  /dev/ttyS2  (not present)".
wxString portLabel(const SerialPortEntry& entry);
