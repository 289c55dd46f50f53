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
    std::unique_ptr<wxSingleChoiceDialog> dialog = makeChoiceDialog(parent, request);
    if (dialog->ShowModal() != wxID_OK) return false;
    chosen = dialog->GetStringSelection();
    return true;
}

void WxDialogs::showMessage(wxWindow* parent, const wxString& text, const wxString& caption,
                            long style) {
    wxMessageBox(text, caption, style, parent);
}

std::unique_ptr<wxSingleChoiceDialog> makeChoiceDialog(wxWindow* parent,
                                                       const Dialogs::ChoiceRequest& request) {
    // The request's style names only buttons and centring; without the frame of the toolkit's
    // choice dialog GTK draws no title bar, and the caption would never be seen.
    auto dialog = std::make_unique<wxSingleChoiceDialog>(
        parent, request.message, request.caption, request.choices, static_cast<void**>(nullptr),
        request.style | wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    dialog->SetSelection(request.selection);
    return dialog;
}
