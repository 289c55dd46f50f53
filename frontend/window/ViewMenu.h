#pragma once

class wxFrame;
class wxMenu;
class wxNotebook;
class wxStyledTextCtrl;

// The View menu: the editor's text larger, smaller or back to its own size, and a command that
// brings each page of the notebook to the front.
wxMenu* newViewMenu();
// Lets the menu's commands on `frame` act on `editor` and `pages`.
void bindViewMenu(wxFrame& frame, wxStyledTextCtrl& editor, wxNotebook& pages);
