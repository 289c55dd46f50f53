#include "ScriptedDialogs.h"

#include <wx/filename.h>

void ScriptedDialogs::answerFile(const wxString& path) {
    fileAnswers.push_back(fileChoiceFor(path));
}

void ScriptedDialogs::answerPort(const wxString& chosen) {
    portAnswers.push_back(chosen);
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

bool ScriptedDialogs::choosePort(wxWindow*, const PortRequest& request, wxString& chosen) {
    portRequests.push_back(request);
    if (portAnswers.empty()) return false;
    chosen = portAnswers.front();
    portAnswers.pop_front();
    return true;
}

void ScriptedDialogs::showMessage(wxWindow*, const wxString& text, const wxString& caption,
                                  long style) {
    messages.push_back(Message{text, caption, style});
}
