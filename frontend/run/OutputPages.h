#pragma once
#include <array>

#include "display/DisplayTarget.h"
#include "run/WindowTarget.h"

class ProgramEditor;
class wxNotebook;
class wxPanel;
class wxStaticText;
class wxWindow;

// The pages below the editor: "Generator output" with the generator's labels in coloured text
// on black, and "Error messages" with the last run's report. Further pages (the Timeline) are
// added by their owners.
class OutputPages {
  public:
    explicit OutputPages(wxWindow* parent);

    wxNotebook* notebook() const { return pages; }
    wxPanel* generatorPanel() const { return generator; }
    wxStaticText* label(DisplayTarget::Label which) const;
    // What a run drives: the labels, the pages and the editor that marks its lines.
    WindowTarget::Controls controls(ProgramEditor* editor) const;

  private:
    void createLabels();
    void styleLabels();
    void layOut();

    wxNotebook* pages = nullptr;
    wxPanel* generator = nullptr;
    wxPanel* errors = nullptr;
    // In the order of DisplayTarget::Label.
    std::array<wxStaticText*, WindowTarget::labelCount> labels{};
};
