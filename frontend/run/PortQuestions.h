#pragma once
#include <wx/string.h>

class Dialogs;
class GeneratorLink;
class Settings;
class wxWindow;

// The port the link uses: the stored one at start-up, or the user's answer when none usable is
// stored (the first start); Properties offers the ports there are, identifies on the chosen one
// and stores it once it opens.
class PortQuestions {
  public:
    // All borrowed; they outlive the questions.
    PortQuestions(wxWindow& window, Dialogs& dialogs, GeneratorLink& link, wxString settingsPath);

    void settleAtStart(Settings& settings);
    // Properties; the link must be free (GeneratorLink::queueWhileAsking).
    void askInProperties();

  private:
    void propertiesAnswered();

    wxWindow& window;
    Dialogs& dialogs;
    GeneratorLink& link;
    wxString settingsFile;
};
