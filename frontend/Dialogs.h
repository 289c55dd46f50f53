#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;

// The window's file dialogs, choice dialogs and message boxes, behind one interface so that
// tests can script the answers. WxDialogs shows the toolkit's dialogs.
class Dialogs {
  public:
    struct FileRequest {
        wxString message;
        wxString defaultDir;
        wxString wildcard;
        long style;
    };
    struct FileChoice {
        wxString path;       // full path
        wxString fileName;   // name only
        wxString directory;  // directory of the chosen file
    };
    struct ChoiceRequest {
        wxString message;
        wxString caption;
        wxArrayString choices;
        int selection;
        long style;
    };

    virtual ~Dialogs() = default;
    // True when the user confirmed a file.
    virtual bool askFile(wxWindow* parent, const FileRequest& request, FileChoice& choice) = 0;
    // True when the user confirmed an entry.
    virtual bool chooseOne(wxWindow* parent, const ChoiceRequest& request, wxString& chosen) = 0;
    virtual void showMessage(wxWindow* parent, const wxString& text, const wxString& caption,
                             long style) = 0;
};

// The requests of the window's commands, with their exact texts.
namespace DialogRequests {
Dialogs::FileRequest openProgram(const wxString& dir);
Dialogs::FileRequest saveProgram(const wxString& dir);
Dialogs::FileRequest exportPalm(const wxString& dir);
// The port question at start-up (OK only) and in Properties (OK and Cancel).
Dialogs::ChoiceRequest startupPort(const wxArrayString& ports);
Dialogs::ChoiceRequest propertiesPort(const wxArrayString& ports, int selection);
}  // namespace DialogRequests
