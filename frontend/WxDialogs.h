#pragma once
#include "Dialogs.h"

// The toolkit's modal dialogs.
class WxDialogs : public Dialogs {
  public:
    bool askFile(wxWindow* parent, const FileRequest& request, FileChoice& choice) override;
    bool chooseOne(wxWindow* parent, const ChoiceRequest& request, wxString& chosen) override;
    void showMessage(wxWindow* parent, const wxString& text, const wxString& caption,
                     long style) override;
};
