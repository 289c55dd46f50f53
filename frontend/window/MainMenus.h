#pragma once

class wxFileHistory;
class wxFrame;
class wxMenuBar;

// The main window's menu bar: File (with the recent files of `recent`), Edit, View and Help.
// The File menu keeps its Alt keys; the keys desktop programs share come on top.
wxMenuBar* newMainMenuBar(wxFileHistory& recent);
// The tool bar of the run controls; Pause and Hold are toggles, pressed while the run is paused
// or held.
void createRunToolBar(wxFrame& frame);
// The window's own keys come before the menu bar's: on GTK the Help menu's mnemonic would
// otherwise take Alt+H from Hold. F1 opens the help book, as on other Linux programs.
void bindMainWindowKeys(wxFrame& frame);
