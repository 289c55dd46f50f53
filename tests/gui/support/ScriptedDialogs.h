#pragma once
#include <deque>
#include <optional>
#include <vector>

#include "Dialogs.h"

// Dialogs that answer from a script and record what they were asked. An empty script cancels.
class ScriptedDialogs : public Dialogs {
  public:
    struct Message {
        wxString text;
        wxString caption;
        long style;
    };

    // The next file dialog confirms this path (name and directory derived from it).
    void answerFile(const wxString& path);
    // The next port question confirms this port.
    void answerPort(const wxString& chosen);
    void cancelNext() { fileAnswers.push_back(std::nullopt); }

    bool askFile(wxWindow* parent, const FileRequest& request, FileChoice& choice) override;
    bool choosePort(wxWindow* parent, const PortRequest& request, wxString& chosen) override;
    void showMessage(wxWindow* parent, const wxString& text, const wxString& caption,
                     long style) override;

    std::vector<FileRequest> fileRequests;
    std::vector<PortRequest> portRequests;
    std::vector<Message> messages;

  private:
    std::deque<std::optional<FileChoice>> fileAnswers;
    std::deque<wxString> portAnswers;
};
