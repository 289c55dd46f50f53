#pragma once
#include <wx/dialog.h>

#include <vector>

#include "document/ExampleList.h"

class wxListCtrl;
class wxListEvent;

// Open Example's question: the installed examples, each with its description, in a list; OK or
// a double-click opens the chosen one.
class ExampleDialog : public wxDialog {
  public:
    ExampleDialog(wxWindow* parent, const std::vector<ExampleProgram>& examples);

    // The path of the chosen example; empty when none is chosen.
    wxString chosenPath() const;
    wxListCtrl* exampleList() const { return list; }

  private:
    void OnActivated(wxListEvent& event);
    void OnUpdateOk(wxUpdateUIEvent& event);
    long chosenIndex() const;

    std::vector<ExampleProgram> examples;
    wxListCtrl* list = nullptr;
};

extern const char* const openExampleCaption;
