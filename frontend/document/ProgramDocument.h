#pragma once
#include <wx/filehistory.h>
#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/Dialogs.h"
#include "settings/Settings.h"

class ProgramEditor;
class RecoveryFile;
class wxFrame;

// The program being edited and its file: the editor's text, the file's name, folder and path,
// whether the text changed since it was loaded or saved, the recent files and the edits kept
// for recovery. Every document that begins (New, a file or an example opened, kept edits
// restored) is announced, so that what stood for the last one goes with it.
class ProgramDocument {
  public:
    // All borrowed; they outlive the document.
    ProgramDocument(wxFrame& window, ProgramEditor& editor, Dialogs& dialogs, wxString appPath);

    // Called, in the order added, whenever a new document has begun.
    void onNewDocument(std::function<void()> listener) {
        newDocument.push_back(std::move(listener));
    }

    ProgramEditor& editor() const { return textEditor; }
    // The editor's text as the engine reads it: UTF-8, with its length (a NUL is no end).
    std::string text() const;
    const wxString& fileName() const { return file.fileName; }
    const wxString& folder() const { return file.directory; }
    const wxString& path() const { return file.path; }
    const wxString& appPath() const { return appDir; }
    const wxFileHistory& recentFiles() const { return recent; }
    wxFileHistory& recentFiles() { return recent; }
    wxString settingsPath() const;
    // "Zelt" or the file's path and " - Zelt", with "*" in front while edited.
    wxString title() const;

    // The remembered file and the recent ones, unless `program` names one (a file opened from
    // the desktop; with `toRun`, zelt -r, which leaves the settings' names alone).
    void startUp(Settings& settings, const wxString& program, bool toRun);

    // True when the text may go: unchanged since loaded or saved, saved on request, or
    // discarded. False when the user cancelled or the save did not happen.
    bool mayReplace();
    void startNew();
    // Open through the dialog, a recent file and an example; false when the editor keeps its
    // text. A recent file that can no longer be loaded leaves the list.
    bool openChosen();
    bool openRecent(const wxString& path);
    bool openExample(const wxString& path);
    // Save: to the current file, or through the dialog. True when the text reached a file.
    bool save();
    bool saveAs();

    // Keeps unsaved edits in the recovery file, for a window that ends without a question.
    void keepUnsavedEdits();
    // Offers the edits kept when the window last ended that way.
    void offerRecovery();

  private:
    // Writes the changed settings, or says why not (saveSettingsOrSay).
    bool saveSettings(Settings& settings);
    // Loads a program file into the editor, refusing one too large to be a program. False,
    // with the reason in the toolkit's log, when the editor keeps its text.
    bool load(const wxString& path);
    bool openFile(const wxString& path);
    // Makes the file at `path` the current one and records its name, folder and path in the
    // settings, and the file first among the recent ones. False when the settings could not be
    // written.
    bool remember(const wxString& path);
    void forgetRecent(const wxString& path);
    wxArrayString recentPaths() const;
    bool write(const wxString& path);
    bool restoreEdits(const wxString& text);
    void refuseRecovery(const RecoveryFile& recovery, const wxString& reason);
    void begun();

    wxFrame& window;
    ProgramEditor& textEditor;
    Dialogs& dialogs;
    wxString appDir;
    Dialogs::FileChoice file;  // the current file; empty path for none
    wxFileHistory recent{Settings::maxRecentFiles, wxID_FILE1};
    std::vector<std::function<void()>> newDocument;
};
