/*
 * Finds out whether a window manager runs, and gives a window the focus or a key press through the
 * real desktop.
 */
#include "Desktop.h"

#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <cstdlib>

#include "FrameFixture.h"

namespace desktop {

bool windowManagerRunning() {
    // The status is grep's, so a missing xprop also reads as no window manager.
    return std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") ==
           0;
}

bool activate(wxTopLevelWindow& window, int timeoutMs) {
    window.Raise();
    return pumpUntil([&window] { return window.IsActive() && wxWindow::FindFocus() != nullptr; },
                     timeoutMs);
}

void pressKey(int keyCode, int modifiers) {
    wxUIActionSimulator keyboard;
    keyboard.Char(keyCode, modifiers);
}

}  // namespace desktop
