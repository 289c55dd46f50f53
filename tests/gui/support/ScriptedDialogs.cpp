#include "ScriptedDialogs.h"

#include <wx/filename.h>

void ScriptedDialogs::answerFile(const wxString& path) {
    wxFileName name(path);
    fileAnswers.push_back(FileChoice{path, name.GetFullName(), name.GetPath()});
}

void ScriptedDialogs::answerChoice(const wxString& chosen) {
    choiceAnswers.push_back(chosen);
}

bool ScriptedDialogs::askFile(wxWindow*, const FileRequest& request, FileChoice& choice) {
    fileRequests.push_back(request);
    if (fileAnswers.empty()) return false;
    std::optional<FileChoice> answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (!answer) return false;
    choice = *answer;
    return true;
}

bool ScriptedDialogs::chooseOne(wxWindow*, const ChoiceRequest& request, wxString& chosen) {
    choiceRequests.push_back(request);
    if (choiceAnswers.empty()) return false;
    chosen = choiceAnswers.front();
    choiceAnswers.pop_front();
    return true;
}

void ScriptedDialogs::showMessage(wxWindow*, const wxString& text, const wxString& caption,
                                  long style) {
    messages.push_back(Message{text, caption, style});
}
