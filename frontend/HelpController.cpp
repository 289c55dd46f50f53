#include "HelpController.h"

#include <wx/html/helpfrm.h>

#include "FirstShow.h"

wxHtmlHelpFrame* HelpController::CreateHelpFrame(wxHtmlHelpData* data) {
    wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
    prepareFirstShow(*frame);
    return frame;
}
