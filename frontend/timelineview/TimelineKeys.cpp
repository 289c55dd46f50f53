/*
 * Translates toolkit key codes into the picture's actions, without any state. A key press goes
 * through timelineKeyDown first; one it answers with `none` may come back as a character for
 * timelineChar, which swallows what the picture has no use for.
 */
#include "timelineview/TimelineKeys.h"

#include <wx/defs.h>

namespace {

// True for no modifier at all, too.
bool onlyShift(int modifiers) {
    return (modifiers & ~wxMOD_SHIFT) == 0;
}

bool functionKey(int keyCode) {
    return keyCode >= WXK_F1 && keyCode <= WXK_F24;
}

}  // namespace

TimelineKey timelineKeyDown(int keyCode, int modifiers) {
    // Must come before the checks below, which turn away every other key with Shift.
    if (keyCode == WXK_F10 && modifiers == wxMOD_SHIFT) return TimelineKey::menu;
    if (modifiers == wxMOD_CONTROL) {
        if (keyCode == WXK_LEFT || keyCode == WXK_NUMPAD_LEFT) return TimelineKey::stepBack;
        if (keyCode == WXK_RIGHT || keyCode == WXK_NUMPAD_RIGHT) return TimelineKey::stepOn;
        return TimelineKey::none;
    }
    // An exact match: Shift+Left or Ctrl+Alt+Left moves nothing.
    if (modifiers != wxMOD_NONE) return TimelineKey::none;
    switch (keyCode) {
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT:
            return TimelineKey::back;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT:
            return TimelineKey::on;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP:
            return TimelineKey::pageBack;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN:
            return TimelineKey::pageOn;
        case WXK_HOME:
        case WXK_NUMPAD_HOME:
            return TimelineKey::start;
        case WXK_END:
        case WXK_NUMPAD_END:
            return TimelineKey::end;
        case WXK_NUMPAD_ADD:
            return TimelineKey::closer;
        case WXK_NUMPAD_SUBTRACT:
            return TimelineKey::farther;
        case WXK_NUMPAD0:
            return TimelineKey::wholeRun;
        case WXK_MENU:
        case WXK_WINDOWS_MENU:
            return TimelineKey::menu;
        default:
            return TimelineKey::none;
    }
}

TimelineKey timelineChar(int keyCode, int modifiers) {
    // Shift is let through because many layouts need it to type '+'. Tab and Escape arrive as
    // characters too, so they are named here to stay with the window.
    if (!onlyShift(modifiers) || keyCode == WXK_TAB || keyCode == WXK_ESCAPE ||
        functionKey(keyCode))
        return TimelineKey::none;
    switch (keyCode) {
        case '+':
        case '=':
            return TimelineKey::closer;
        case '-':
            return TimelineKey::farther;
        case '0':
            return TimelineKey::wholeRun;
        default:
            return TimelineKey::swallowed;
    }
}
