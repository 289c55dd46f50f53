#include "window/FirstShow.h"

#include <wx/bookctrl.h>
#include <wx/toplevel.h>

namespace {

void layOutNotebookPages(wxWindow& window) {
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(&window)) {
        for (std::size_t i = 0; i < book->GetPageCount(); ++i) {
            wxWindow* page = book->GetPage(i);
            page->SetSize(book->GetClientSize());
            page->Layout();
        }
    }
    for (wxWindow* child : window.GetChildren()) layOutNotebookPages(*child);
}

}  // namespace

void prepareFirstShow(wxTopLevelWindow& window) {
    window.Layout();
    layOutNotebookPages(window);
    // The toolkit waits for the decorations only for windows whose outer size was set last.
    window.SetClientSize(window.GetClientSize());
}
