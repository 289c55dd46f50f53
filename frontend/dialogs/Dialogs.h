#pragma once
#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

#include "document/ExampleList.h"
#include "serial/SerialPortList.h"

class wxWindow;

// The window's file dialogs, port question, questions and message boxes, behind one interface
// so that tests can script the answers. WxDialogs shows the toolkit's dialogs.
class Dialogs {
  public:
    struct FileRequest {
        wxString message;
        wxString defaultDir;
        wxString wildcard;
        long style;
        wxString defaultFile;  // the name suggested; empty for none
    };
    struct FileChoice {
        wxString path;       // full path
        wxString fileName;   // name only
        wxString directory;  // directory of the chosen file
    };
    struct PortRequest {
        wxString message;
        wxString caption;
        std::vector<SerialPortEntry> ports;
        int selection;  // the entry shown as chosen
        long style;     // wxOK, with wxCANCEL when the question may be declined; wxCENTRE
    };

    // What to do with an edited program that is about to be replaced or closed.
    enum class UnsavedAnswer { save, discard, cancel };

    virtual ~Dialogs() = default;
    // True when the user confirmed a file.
    virtual bool askFile(wxWindow* parent, const FileRequest& request, FileChoice& choice) = 0;
    // True when the user confirmed a port: an entry of the list or any typed or browsed path.
    virtual bool choosePort(wxWindow* parent, const PortRequest& request, wxString& chosen) = 0;
    virtual void showMessage(wxWindow* parent, const wxString& text, const wxString& caption,
                             long style) = 0;
    // True when the user chose one of `examples`; `path` is its file.
    virtual bool chooseExample(wxWindow* parent, const std::vector<ExampleProgram>& examples,
                               wxString& path) = 0;
    // A message with OK and Cancel (`style` holds both), their buttons labelled `labels`;
    // true for OK.
    struct OkCancelLabels {
        wxString ok;
        wxString cancel;
    };
    virtual bool askOkCancel(wxWindow* parent, const wxString& text, const wxString& caption,
                             long style, const OkCancelLabels& labels) = 0;
    // Save, Discard or Cancel for the edited program called `programName`.
    virtual UnsavedAnswer askSaveChanges(wxWindow* parent, const wxString& programName) = 0;
    // True when the existing file at `path` may be replaced; `caption` names the command.
    virtual bool confirmReplace(wxWindow* parent, const wxString& path,
                                const wxString& caption) = 0;
    // True when the running program may be stopped so that the window can close.
    virtual bool confirmStopRun(wxWindow* parent) = 0;
    // True when the user chose a line, from 1 to `lastLine`, shown first as `currentLine`.
    virtual bool askLineNumber(wxWindow* parent, int currentLine, int lastLine, int& chosen) = 0;
    // Yes (true) or No to `question`.
    virtual bool askYesNo(wxWindow* parent, const wxString& question, const wxString& caption) = 0;
};

// The choice of a file at `path`: its name and its own directory, whatever folder the dialog
// showed when the user typed the path.
Dialogs::FileChoice fileChoiceFor(const wxString& path);

// The requests of the window's commands, with their exact texts.
namespace DialogRequests {
Dialogs::FileRequest openProgram(const wxString& dir);
// `name`: the file name suggested.
Dialogs::FileRequest saveProgram(const wxString& dir, const wxString& name);
// `programFile`: the program's file, after which the database is named; empty for none.
Dialogs::FileRequest exportPalm(const wxString& dir, const wxString& programFile);
// The port question at start-up ("COM1" shown as chosen; Cancel leaves the port unset, to be
// asked again at the next start) and in Properties (the port in use shown as chosen).
Dialogs::PortRequest startupPort(const std::vector<SerialPortEntry>& ports);
Dialogs::PortRequest propertiesPort(const std::vector<SerialPortEntry>& ports,
                                    const wxString& current);
// The buttons of the box that offers to run while the generator does not answer: OK plays on.
Dialogs::OkCancelLabels playWithoutGeneratorLabels();
// The questions' texts.
wxString saveChangesText(const wxString& programName);
wxString replaceFileText(const wxString& path);
extern const char* const stopRunText;
// The About box: the version and the model on the first line, and a line wide enough that the
// box's title shows whole.
wxString aboutText(const wxString& version, const wxString& model);
extern const char* const aboutCaption;
// The captions of the dialogs of Save As and of the Palm export.
extern const char* const saveProgramCaption;
extern const char* const exportPalmCaption;
wxString recoveryText(const wxString& programName);
extern const char* const recoveryCaption;
// Kept edits that were not restored, and why; their file is left as it is.
wxString recoveryRefusedText(const wxString& path, const wxString& reason);
}  // namespace DialogRequests
