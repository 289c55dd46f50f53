#include "WxDialogs.h"

#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

bool WxDialogs::askFile(wxWindow* parent, const FileRequest& request, FileChoice& choice) {
    wxFileDialog dialog(parent, request.message, request.defaultDir, wxEmptyString,
                        request.wildcard, request.style);
    if (dialog.ShowModal() != wxID_OK) return false;
    choice.path = dialog.GetPath();
    choice.fileName = dialog.GetFilename();
    choice.directory = dialog.GetDirectory();
    return true;
}

bool WxDialogs::chooseOne(wxWindow* parent, const ChoiceRequest& request, wxString& chosen) {
    wxSingleChoiceDialog dialog(parent, request.message, request.caption, request.choices,
                                static_cast<void**>(nullptr), request.style);
    dialog.SetSelection(request.selection);
    if (dialog.ShowModal() != wxID_OK) return false;
    chosen = dialog.GetStringSelection();
    return true;
}

void WxDialogs::showMessage(wxWindow* parent, const wxString& text, const wxString& caption,
                            long style) {
    wxMessageBox(text, caption, style, parent);
}
