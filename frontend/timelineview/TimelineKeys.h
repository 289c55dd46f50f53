#pragma once

// The keys of the Timeline picture while it has the keyboard. The marker is the picture's own
// cursor: a click sets it, the keys move it, and the picture follows it out of view.
enum class TimelineKey {
    none,       // not the picture's: left to the window (its menu keys, Tab)
    swallowed,  // a key the picture does not use, kept from everything else
    closer,     // + (=, keypad +): zoom in around the marker
    farther,    // - (keypad -): zoom out
    wholeRun,   // 0 (keypad 0): the whole run again
    back,       // Left: the marker a little earlier
    on,         // Right: a little later
    stepBack,   // Ctrl+Left: to the start of the step before
    stepOn,     // Ctrl+Right: to the start of the next step
    pageBack,   // Page Up: a width of the picture earlier
    pageOn,     // Page Down: a width later
    start,      // Home: the run's start
    end,        // End: the run's end
    menu,       // the menu key, Shift+F10: the context menu at the marker
};

// A key pressed (its wxEVT_KEY_DOWN code and wxMOD_ flags): the keys named by their place on
// the keyboard. `none` for the rest, which come again as characters.
TimelineKey timelineKeyDown(int keyCode, int modifiers);
// A character typed (wxEVT_CHAR): the keys named by what they type, whatever the layout.
// Keys with Ctrl or Alt, Tab, Escape and the function keys stay the window's.
TimelineKey timelineChar(int keyCode, int modifiers);
