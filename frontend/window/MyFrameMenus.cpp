#include "document/ProgramDocument.h"
#include "editor/ProgramEditor.h"
#include "run/OutputPages.h"
#include "run/WindowRun.h"
#include "window/CommandAvailability.h"
#include "window/CommandIds.h"
#include "window/EditMenu.h"
#include "window/MainMenus.h"
#include "window/MyFrame.h"
#include "window/ViewMenu.h"

void MyFrame::createMenus() {
    SetMenuBar(newMainMenuBar(document->recentFiles()));
    bindViewMenu(*this, document->editor(), *outputs->notebook());
    createRunToolBar(*this);
    // Menu items and tools ask the window whether they can act.
    Bind(wxEVT_UPDATE_UI, &MyFrame::OnUpdateCommand, this);
}

// Greys what cannot act now and shows whether the run is paused or held.
void MyFrame::OnUpdateCommand(wxUpdateUIEvent& event) {
    if (const auto during = availabilityDuringRun(event.GetId(), run->state(), run->canResume())) {
        event.Enable(during->enabled);
        if (event.GetId() == ID_Pause || event.GetId() == ID_Hold) event.Check(during->checked);
        return;
    }
    if (const std::optional<bool> edit = editMenu->enabled(event.GetId())) {
        event.Enable(*edit);
        return;
    }
    event.Skip();
}
