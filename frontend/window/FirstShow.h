#pragma once

class wxTopLevelWindow;

// Readies a window for its first show so that GTK never has to fit a control into less room
// than the control needs (it reports every such case as a critical fault on standard error):
//  - under a window manager the toolkit holds back the first show until it has learnt the size
//    of the window's decorations, and meanwhile lays the window out at two by one pixels; a
//    window whose client size was set last is shown at once, at its size;
//  - notebook pages keep their creation size of a few pixels until GTK first places them, so a
//    page's scrolled controls would be squeezed; the pages are laid out at the notebook's size.
// Call it once the window's size is final, before its first Show.
void prepareFirstShow(wxTopLevelWindow& window);
