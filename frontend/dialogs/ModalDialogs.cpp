/*
 * Walks the toolkit's list of top-level windows and cancels each dialog that is running modally.
 */
#include "dialogs/ModalDialogs.h"

#include <wx/dialog.h>
#include <wx/toplevel.h>

void endModalDialogs() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
}
