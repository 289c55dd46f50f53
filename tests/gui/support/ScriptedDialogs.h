#pragma once
#include <deque>
#include <optional>
#include <vector>

#include "dialogs/Dialogs.h"

// Dialogs that answer from a script and record what they were asked. An empty script cancels.
class ScriptedDialogs : public Dialogs {
  public:
    struct Message {
        wxString text;
        wxString caption;
        long style;
        OkCancelLabels labels;  // of an OK/Cancel question
    };

    // The next file dialog confirms this path (name and directory derived from it).
    void answerFile(const wxString& path);
    // The next port question confirms this port.
    void answerPort(const wxString& chosen);
    void cancelNext() { fileAnswers.push_back(std::nullopt); }
    // The next file dialog confirms `path` while it shows `shownDirectory`, as when the user
    // types a full path into it.
    void answerFileTyped(const wxString& path, const wxString& shownDirectory);
    void answerSaveChanges(UnsavedAnswer answer) { unsavedAnswers.push_back(answer); }
    void answerReplace(bool replace) { replaceAnswers.push_back(replace); }
    void answerStopRun(bool stop) { stopRunAnswers.push_back(stop); }
    // The next Go to Line question chooses `line`; unscripted, it cancels.
    void answerLineNumber(int line) { lineAnswers.push_back(line); }
    void answerYesNo(bool yes) { yesNoAnswers.push_back(yes); }
    // The next Open Example question chooses the example of this file name.
    void answerExample(const wxString& name) { exampleAnswers.push_back(name); }
    // The next OK/Cancel message: OK (true) or Cancel; unscripted, OK.
    void answerOkCancel(bool ok) { okCancelAnswers.push_back(ok); }

    bool askFile(wxWindow* parent, const FileRequest& request, FileChoice& choice) override;
    bool choosePort(wxWindow* parent, const PortRequest& request, wxString& chosen) override;
    // Records the examples offered; chooses the one named by answerExample, else cancels.
    bool chooseExample(wxWindow* parent, const std::vector<ExampleProgram>& examples,
                       wxString& path) override;
    void showMessage(wxWindow* parent, const wxString& text, const wxString& caption,
                     long style) override;
    // Recorded with the messages.
    bool askOkCancel(wxWindow* parent, const wxString& text, const wxString& caption, long style,
                     const OkCancelLabels& labels) override;
    // Unscripted, both questions cancel.
    UnsavedAnswer askSaveChanges(wxWindow* parent, const wxString& programName) override;
    bool confirmReplace(wxWindow* parent, const wxString& path, const wxString& caption) override;
    // Unscripted, the running program stays and so does the window.
    bool confirmStopRun(wxWindow* parent) override;
    bool askLineNumber(wxWindow* parent, int currentLine, int lastLine, int& chosen) override;
    // Unscripted: No.
    bool askYesNo(wxWindow* parent, const wxString& question, const wxString& caption) override;

    std::vector<FileRequest> fileRequests;
    std::vector<PortRequest> portRequests;
    std::vector<Message> messages;
    std::vector<wxString> saveChangesQuestions;  // the program names asked about
    std::vector<wxString> replaceQuestions;      // the paths asked about
    std::vector<wxString> replaceCaptions;       // and the captions they were asked with
    int stopRunQuestions = 0;
    struct LineQuestion {
        int currentLine;
        int lastLine;
    };
    std::vector<LineQuestion> lineQuestions;
    std::vector<Message> yesNoQuestions;
    std::vector<std::vector<ExampleProgram>> exampleQuestions;

  private:
    std::deque<std::optional<FileChoice>> fileAnswers;
    std::deque<wxString> portAnswers;
    std::deque<UnsavedAnswer> unsavedAnswers;
    std::deque<bool> replaceAnswers;
    std::deque<bool> stopRunAnswers;
    std::deque<int> lineAnswers;
    std::deque<bool> yesNoAnswers;
    std::deque<bool> okCancelAnswers;
    std::deque<wxString> exampleAnswers;
};
