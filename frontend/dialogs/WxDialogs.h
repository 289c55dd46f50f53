/*
 * Answers the questions of the Dialogs interface with real boxes on the screen. Code that holds
 * only a Dialogs reference, as the document code does, stays independent of the dialog classes
 * used. Each call blocks until its box is closed.
 */
#pragma once
#include "dialogs/Dialogs.h"

// The toolkit's modal dialogs.
class WxDialogs : public Dialogs {
  public:
    // `choice` is written only when the result is true; the same holds for the `chosen` and `path`
    // arguments below.
    bool askFile(wxWindow* parent, const FileRequest& request, FileChoice& choice) override;
    bool choosePort(wxWindow* parent, const PortRequest& request, wxString& chosen) override;
    bool chooseExample(wxWindow* parent, const std::vector<ExampleProgram>& examples,
                       wxString& path) override;
    void showMessage(wxWindow* parent, const wxString& text, const wxString& caption,
                     long style) override;
    bool askOkCancel(wxWindow* parent, const wxString& text, const wxString& caption, long style,
                     const OkCancelLabels& labels) override;
    UnsavedAnswer askSaveChanges(wxWindow* parent, const wxString& programName) override;
    bool confirmReplace(wxWindow* parent, const wxString& path, const wxString& caption) override;
    bool confirmStopRun(wxWindow* parent) override;
    // `currentLine` is the number first shown, and an accepted answer lies from 1 to `lastLine`.
    bool askLineNumber(wxWindow* parent, int currentLine, int lastLine, int& chosen) override;
    bool askYesNo(wxWindow* parent, const wxString& question, const wxString& caption) override;
};
