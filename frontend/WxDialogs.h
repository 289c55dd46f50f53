#pragma once
#include <wx/choicdlg.h>

#include <memory>

#include "Dialogs.h"

// The toolkit's modal dialogs.
class WxDialogs : public Dialogs {
  public:
    bool askFile(wxWindow* parent, const FileRequest& request, FileChoice& choice) override;
    bool chooseOne(wxWindow* parent, const ChoiceRequest& request, wxString& chosen) override;
    void showMessage(wxWindow* parent, const wxString& text, const wxString& caption,
                     long style) override;
};

// The choice dialog of a request, with its entry selected, ready to be shown.
std::unique_ptr<wxSingleChoiceDialog> makeChoiceDialog(wxWindow* parent,
                                                       const Dialogs::ChoiceRequest& request);
