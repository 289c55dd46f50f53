#pragma once
#include <wx/string.h>

// Unsaved edits kept when the window had to end without asking (a signal: logout, shutdown,
// `kill`), and offered at the next start. One file, zelt-recovery.frq beside the settings file:
// a first line that names the file the text was edited from, then the text itself. The first
// line is a comment, so the file is a program that runs as it stands:
//
//     # zelt recovery: /home/u/programs/morning.frq
//     dwell 5s
//     ...
//
// The file and its folder are the user's alone (PrivateFile): a symbolic link at its name is
// never followed, and a file or folder that someone else owns or may write is refused.
class RecoveryFile {
  public:
    struct Contents {
        wxString text;
        wxString origin;  // the program's file; empty for a program that had none
    };

    // The recovery file beside the settings file at `settingsPath`.
    explicit RecoveryFile(const wxString& settingsPath);

    const wxString& path() const { return location; }
    // Writes the file whole or not at all. False with the reason in `problem`.
    bool keep(const Contents& contents, wxString& problem) const;
    // False when there is no recovery file or it is no recovery file; false with the reason in
    // `problem` when there is one that cannot be trusted or read (the file stays).
    bool read(Contents& contents, wxString& problem) const;
    void discard() const;

  private:
    wxString location;
};
