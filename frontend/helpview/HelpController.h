#pragma once
#include <wx/gdicmn.h>
#include <wx/html/helpctrl.h>

// The toolkit's help viewer, its frame readied for its first show (FirstShow.h) and closed by
// Escape. It opens at a size that shows a page beside the contents, unless the controller
// keeps a size of its own from an earlier session, and the contents open to the page shown.
class HelpController : public wxHtmlHelpController {
  public:
    // Within the display's client area when that is smaller.
    static constexpr int firstWidth = 900;
    static constexpr int firstHeight = 650;

    using wxHtmlHelpController::wxHtmlHelpController;

    bool DisplayContents() override;

  protected:
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override;

  private:
    // The configuration the controller reads its frame's place from holds a size.
    bool remembersSize() const;
};
