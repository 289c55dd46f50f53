#pragma once
#include <wx/fdrepdlg.h>
#include <wx/weakref.h>

#include <optional>

class Dialogs;
class ProgramEditor;
class wxFrame;
class wxMenu;

// The Edit menu: the editor's own undo and clipboard operations, Find, Find Next, Replace (with
// the find dialog the window keeps one of) and Go to Line. Whatever changes the text is greyed
// while a run keeps the editor read-only.
class EditMenu {
  public:
    // All borrowed; they outlive the menu. The commands are bound on `frame`.
    EditMenu(wxFrame& frame, ProgramEditor& editor, Dialogs& dialogs);
    EditMenu(const EditMenu&) = delete;
    EditMenu& operator=(const EditMenu&) = delete;

    static wxMenu* create();
    // Whether an Edit command can act now; nothing for other commands.
    std::optional<bool> enabled(int id) const;
    // The window closes: the find dialog goes with it.
    void closeFindDialog();

  private:
    void OnEditCommand(wxCommandEvent& event);
    void OnFind(wxCommandEvent& event);
    void OnFindNext(wxCommandEvent& event);
    void OnReplace(wxCommandEvent& event);
    void OnGoToLine(wxCommandEvent& event);
    void OnFindDialog(wxFindDialogEvent& event);
    void showFindDialog(bool replace);
    void findText(const wxString& what, int flags);
    void say(const wxString& text);

    wxFrame& frame;
    ProgramEditor& editor;
    Dialogs& dialogs;
    wxFindReplaceData findData{wxFR_DOWN};
    wxWeakRef<wxFindReplaceDialog> findDialog;
    bool findDialogReplaces = false;
};
