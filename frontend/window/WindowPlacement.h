#pragma once
#include <wx/string.h>

class wxSplitterWindow;
class wxTopLevelWindow;

// The window's size, position and maximised state (the toolkit's own geometry record) and the
// splitter between the editor and the pages, kept in a file of their own beside the settings
// file, so that the window comes back as the user left it. A file that does not parse is renamed
// to window.ini.broken with a note on standard error, and the window takes its default place.
class WindowPlacement {
  public:
    explicit WindowPlacement(const wxString& path) : path(path) {}

    // The file beside the settings file `settingsFile`.
    static wxString besideSettings(const wxString& settingsFile);

    // Puts the window and the splitter where they were kept; false when nothing was kept.
    bool restore(wxTopLevelWindow& window, wxSplitterWindow& splitter) const;
    // Keeps where they are now; false when the file could not be written.
    bool save(const wxTopLevelWindow& window, const wxSplitterWindow& splitter) const;

  private:
    wxString path;
};
