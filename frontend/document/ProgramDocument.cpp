#include "document/ProgramDocument.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>

#include <cstdio>

#include "document/ExampleList.h"
#include "document/FileDialogStart.h"
#include "document/ProgramFile.h"
#include "document/RecoveryFile.h"
#include "document/SettingsFile.h"
#include "editor/ProgramEditor.h"

ProgramDocument::ProgramDocument(wxFrame& inWindow, ProgramEditor& editor, Dialogs& inDialogs,
                                 wxString appPath)
    : window(inWindow), textEditor(editor), dialogs(inDialogs), appDir(std::move(appPath)) {}

std::string ProgramDocument::text() const {
    const wxString value = textEditor.GetValue();
    const wxScopedCharBuffer bytes = value.utf8_str();  // may point into `value`
    return std::string(bytes.data(), bytes.length());
}

wxString ProgramDocument::settingsPath() const {
    return settingsFilePath(appDir);
}

wxString ProgramDocument::title() const {
    wxString title = file.path.empty() ? wxString("Zelt") : file.path + " - Zelt";
    return textEditor.IsModified() ? "*" + title : title;
}

void ProgramDocument::startUp(Settings& settings, const wxString& program, bool toRun) {
    settings.readFile(file.fileName, file.directory, file.path);
    const wxArrayString paths = settings.readRecentFiles();
    // The history puts each added file first: add the oldest first.
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) recent.AddFileToHistory(*path);
    if (program.empty()) {
        // A remembered file that cannot be read is forgotten, so that Save cannot write the
        // empty editor over it.
        if (!file.path.empty() && !load(file.path)) file.path.clear();
        return;
    }
    // Named on the command line: the remembered file stays unloaded, loaded or not.
    const wxString path = toRun ? program : wxFileName(program).GetAbsolutePath();
    if (toRun) file.directory = "./";
    if (!load(path)) {
        file.path.clear();
        return;
    }
    if (toRun)
        file.path = path;
    else
        file = fileChoiceFor(path);
}

bool ProgramDocument::mayReplace() {
    if (!textEditor.IsModified()) return true;
    switch (dialogs.askSaveChanges(&window,
                                   file.fileName.empty() ? wxString("Untitled") : file.fileName)) {
        case Dialogs::UnsavedAnswer::save:
            return save();
        case Dialogs::UnsavedAnswer::discard:
            return true;
        case Dialogs::UnsavedAnswer::cancel:
            break;
    }
    return false;
}

void ProgramDocument::startNew() {
    textEditor.Clear();
    textEditor.startDocument();
    file.fileName.clear();
    file.path.clear();
    begun();
}

bool ProgramDocument::openChosen() {
    Dialogs::FileChoice choice;
    if (!dialogs.askFile(&window,
                         DialogRequests::openProgram(openStartDir(file.directory, recent, appDir)),
                         choice))
        return false;
    return openFile(choice.path);
}

bool ProgramDocument::openRecent(const wxString& path) {
    if (openFile(path)) return true;
    forgetRecent(path);
    return false;
}

// A file that could not be read must not become the current one: a Save would write the old
// text over it.
bool ProgramDocument::openFile(const wxString& path) {
    if (!load(path)) return false;
    remember(path);
    return true;
}

// The example opens as its file, for reading: Save asks where to keep it, and neither the
// remembered file nor the remembered folder turn to the examples folder.
bool ProgramDocument::openExample(const wxString& path) {
    if (!load(path)) return false;
    const Dialogs::FileChoice example = fileChoiceFor(path);
    file.fileName = example.fileName;
    file.path = example.path;
    return true;
}

bool ProgramDocument::load(const wxString& path) {
    wxString problem;
    if (!programFileFits(path, problem)) {
        wxLogError("%s", problem);
        return false;
    }
    if (!textEditor.LoadFile(path)) return false;
    // Editors on other systems begin UTF-8 files with a byte order mark; it is no part of the
    // program (and would be its first statement's first character).
    if (textEditor.GetValue().StartsWith(wxString(wxUniChar(0xFEFF))))
        textEditor.DeleteRange(0, textEditor.PositionAfter(0));
    textEditor.startDocument();
    begun();
    return true;
}

void ProgramDocument::begun() {
    for (const std::function<void()>& listener : newDocument) listener();
}

bool ProgramDocument::save() {
    if (file.path.empty() || isExampleFile(file.path, appDir)) return saveAs();
    return write(file.path);
}

bool ProgramDocument::saveAs() {
    Dialogs::FileChoice choice;
    if (!dialogs.askFile(
            &window, DialogRequests::saveProgram(file.directory, suggestedSaveName(file.fileName)),
            choice))
        return false;
    const wxString path = withProgramExtension(choice.path);
    if (wxFileExists(path) &&
        !dialogs.confirmReplace(&window, path, DialogRequests::saveProgramCaption))
        return false;
    // A text that did not reach its file changes nothing else: the current file, the settings
    // and the edited mark stay as they were.
    if (!write(path)) return false;
    // Only the saving commands show a failed settings write in the status bar.
    if (!remember(path)) window.SetStatusText("config error", 0);
    return true;
}

bool ProgramDocument::write(const wxString& path) {
    wxString problem;
    if (!writeProgramFile(path, textEditor.GetValue(), problem)) {
        dialogs.showMessage(
            &window, wxString::Format("The text couldn't be saved.\n\n%s: %s", path, problem),
            "Save", wxOK | wxICON_ERROR);
        return false;
    }
    textEditor.DiscardEdits();
    return true;
}

bool ProgramDocument::remember(const wxString& path) {
    file = fileChoiceFor(path);
    Settings settings(settingsPath());
    settings.writeFileName(file.fileName);
    const bool dirWritten = settings.writeDir(file.directory);
    settings.writePath(file.path);
    recent.AddFileToHistory(file.path);
    settings.writeRecentFiles(recentPaths());
    return saveSettings(settings) && dirWritten;
}

bool ProgramDocument::saveSettings(Settings& settings) {
    return saveSettingsOrSay(settings, dialogs, &window);
}

void ProgramDocument::forgetRecent(const wxString& path) {
    for (size_t i = 0; i < recent.GetCount(); ++i)
        if (recent.GetHistoryFile(i) == path) {
            recent.RemoveFileFromHistory(i);
            break;
        }
    Settings settings(settingsPath());
    settings.writeRecentFiles(recentPaths());
    saveSettings(settings);
}

wxArrayString ProgramDocument::recentPaths() const {
    wxArrayString paths;
    for (size_t i = 0; i < recent.GetCount(); ++i) paths.Add(recent.GetHistoryFile(i));
    return paths;
}

void ProgramDocument::keepUnsavedEdits() {
    if (!textEditor.IsModified()) return;
    wxString problem;
    const RecoveryFile recovery(settingsPath());
    if (recovery.keep({textEditor.GetValue(), file.path}, problem)) {
        // Kept: closing has nothing left to ask about.
        textEditor.DiscardEdits();
        return;
    }
    // Nobody may be left to read a message box; the terminal or the session's log may be.
    std::fprintf(stderr, "zelt: the unsaved changes could not be kept in %s: %s\n",
                 recovery.path().utf8_str().data(), problem.utf8_str().data());
}

// Edits kept when the window last ended without asking come back as edits, not yet saved, of
// the file they belonged to; declined, they are gone. A file that cannot be trusted or restored
// stays where it is, and the user learns why.
void ProgramDocument::offerRecovery() {
    const RecoveryFile recovery(settingsPath());
    RecoveryFile::Contents kept;
    wxString problem;
    if (!recovery.read(kept, problem)) {
        if (!problem.empty()) refuseRecovery(recovery, problem);
        return;
    }
    const wxString name =
        kept.origin.empty() ? wxString("Untitled") : wxFileName(kept.origin).GetFullName();
    if (dialogs.askYesNo(&window, DialogRequests::recoveryText(name),
                         DialogRequests::recoveryCaption)) {
        if (!restoreEdits(kept.text)) {
            refuseRecovery(recovery, "the editor did not take the whole text");
            return;
        }
        file.fileName = kept.origin.empty() ? wxString() : name;
        file.path = kept.origin;
        begun();
    }
    recovery.discard();
}

// The kept text as unsaved edits; true once the editor holds all of it. Added rather than set,
// so that a NUL in it does not end the text.
bool ProgramDocument::restoreEdits(const wxString& text) {
    textEditor.ClearAll();
    textEditor.AddText(text);
    textEditor.GotoPos(0);
    const wxScopedCharBuffer bytes = text.utf8_str();
    return static_cast<std::size_t>(textEditor.GetTextLength()) == bytes.length() &&
           (text.empty() || textEditor.IsModified());
}

void ProgramDocument::refuseRecovery(const RecoveryFile& recovery, const wxString& reason) {
    dialogs.showMessage(&window, DialogRequests::recoveryRefusedText(recovery.path(), reason),
                        DialogRequests::recoveryCaption, wxOK | wxICON_WARNING);
}
