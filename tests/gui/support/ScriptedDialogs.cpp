/*
 * Plays the user's part in the window tests: a test queues answers, and a question of the window
 * takes the oldest answer queued for its kind. The question is recorded before the queue is looked
 * at, so one left unanswered can be checked too. Kinds have separate queues, so only the order
 * within one kind matters. With an empty queue the reply is cancel, no or stay, except that
 * askOkCancel says OK.
 */
#include "ScriptedDialogs.h"

void ScriptedDialogs::answerFile(const wxString& path) {
    fileAnswers.push_back(fileChoiceFor(path));
}

void ScriptedDialogs::answerFileTyped(const wxString& path, const wxString& shownDirectory) {
    FileChoice choice = fileChoiceFor(path);
    // Only the directory changes: /a/x.frq typed while /b is shown gives the path /a/x.frq with
    // the directory /b.
    choice.directory = shownDirectory;
    fileAnswers.push_back(choice);
}

void ScriptedDialogs::answerPort(const wxString& chosen) {
    portAnswers.push_back(chosen);
}

bool ScriptedDialogs::askFile(wxWindow*, const FileRequest& request, FileChoice& choice) {
    fileRequests.push_back(request);
    if (fileAnswers.empty()) return false;
    std::optional<FileChoice> answer = fileAnswers.front();
    fileAnswers.pop_front();
    // An empty entry comes from cancelNext. It is used up like a path, so after cancelNext and
    // answerFile the first question cancels and the second gets the file.
    if (!answer) return false;
    choice = *answer;
    return true;
}

bool ScriptedDialogs::choosePort(wxWindow*, const PortRequest& request, wxString& chosen) {
    portRequests.push_back(request);
    if (portAnswers.empty()) return false;
    chosen = portAnswers.front();
    portAnswers.pop_front();
    return true;
}

bool ScriptedDialogs::chooseExample(wxWindow*, const std::vector<ExampleProgram>& examples,
                                    wxString& path) {
    exampleQuestions.push_back(examples);
    if (exampleAnswers.empty()) return false;
    const wxString name = exampleAnswers.front();
    // The name is used up even if no offered example bears it; the question then cancels and
    // `path` stays as it was.
    exampleAnswers.pop_front();
    for (const ExampleProgram& example : examples)
        if (example.name == name) {
            path = example.path;
            return true;
        }
    return false;
}

void ScriptedDialogs::showMessage(wxWindow*, const wxString& text, const wxString& caption,
                                  long style) {
    messages.push_back(Message{text, caption, style, {}});
}

bool ScriptedDialogs::askOkCancel(wxWindow*, const wxString& text, const wxString& caption,
                                  long style, const OkCancelLabels& labels) {
    // Shares the list with showMessage, so messages.size() counts both kinds.
    messages.push_back(Message{text, caption, style, labels});
    if (okCancelAnswers.empty()) return true;
    const bool ok = okCancelAnswers.front();
    okCancelAnswers.pop_front();
    return ok;
}

Dialogs::UnsavedAnswer ScriptedDialogs::askSaveChanges(wxWindow*, const wxString& programName) {
    saveChangesQuestions.push_back(programName);
    if (unsavedAnswers.empty()) return UnsavedAnswer::cancel;
    UnsavedAnswer answer = unsavedAnswers.front();
    unsavedAnswers.pop_front();
    return answer;
}

bool ScriptedDialogs::confirmReplace(wxWindow*, const wxString& path, const wxString& caption) {
    replaceQuestions.push_back(path);
    // Grows together with replaceQuestions, so the same index in both means the same question.
    replaceCaptions.push_back(caption);
    if (replaceAnswers.empty()) return false;
    bool replace = replaceAnswers.front();
    replaceAnswers.pop_front();
    return replace;
}

bool ScriptedDialogs::askYesNo(wxWindow*, const wxString& question, const wxString& caption) {
    // Kept apart from `messages`; the interface passes no style here, so a fixed one is recorded.
    yesNoQuestions.push_back({question, caption, wxYES_NO, {}});
    if (yesNoAnswers.empty()) return false;
    const bool yes = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return yes;
}

bool ScriptedDialogs::confirmStopRun(wxWindow*) {
    ++stopRunQuestions;
    if (stopRunAnswers.empty()) return false;
    bool stop = stopRunAnswers.front();
    stopRunAnswers.pop_front();
    return stop;
}

bool ScriptedDialogs::askLineNumber(wxWindow*, int currentLine, int lastLine, int& chosen) {
    lineQuestions.push_back({currentLine, lastLine});
    if (lineAnswers.empty()) return false;
    // Handed over as scripted, whatever lastLine is.
    chosen = lineAnswers.front();
    lineAnswers.pop_front();
    return true;
}
