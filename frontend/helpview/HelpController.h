#pragma once
#include <wx/html/helpctrl.h>

// The toolkit's help viewer, its frame readied for its first show (FirstShow.h) and closed by
// Escape.
class HelpController : public wxHtmlHelpController {
  public:
    using wxHtmlHelpController::wxHtmlHelpController;

  protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;
};
