#pragma once
#include <wx/string.h>

#include <functional>

class wxTopLevelWindow;

// What the desktop tests need beyond the display: the window manager and real key presses.
namespace desktop {

// True when a window manager has announced itself on the display's root window.
bool windowManagerRunning();
// Processes events until `window` is the active window with the keyboard focus; false after
// timeoutMs.
bool activate(wxTopLevelWindow& window, int timeoutMs = 10000);
// Presses a key with modifiers (wxMOD_*) through the X server, as a keyboard would.
void pressKey(int keyCode, int modifiers = 0);

}  // namespace desktop
