/*
 * Lets the user pick one row of a list built from a copy of the examples, and turns that row into
 * a path. Rows are inserted in the order of the copy and the list is not sorted, so a row number
 * is also an index into it. A double-click and the OK button both end the dialog with wxID_OK; the
 * caller reads the path afterwards, while the dialog still exists.
 */
#include "dialogs/ExampleDialog.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

const char* const openExampleCaption = "Open Example";

namespace {

constexpr int border = 8;
constexpr int nameColumnWidth = 140;
constexpr int descriptionColumnWidth = 460;
const wxSize listSize(nameColumnWidth + descriptionColumnWidth + 20, 260);

}  // namespace

// In the body `examples` means the parameter, which hides the member copied from it; the other
// methods use the member.
ExampleDialog::ExampleDialog(wxWindow* parent, const std::vector<ExampleProgram>& examples)
    : wxDialog(parent, wxID_ANY, openExampleCaption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      examples(examples) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                "Choose an example program. It opens from the examples folder;\n"
                                "Save asks where to keep your own copy."),
               0, wxALL, border);
    list =
        new wxListCtrl(this, wxID_ANY, wxDefaultPosition, listSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    list->AppendColumn("Example", wxLIST_FORMAT_LEFT, nameColumnWidth);
    list->AppendColumn("Description", wxLIST_FORMAT_LEFT, descriptionColumnWidth);
    for (std::size_t i = 0; i < examples.size(); ++i) {
        const long row = list->InsertItem(static_cast<long>(i), examples[i].name);
        list->SetItem(row, 1, examples[i].description);
    }
    // The first row starts selected, so OK is enabled at once; an empty list has no row 0 to
    // select.
    if (!examples.empty()) list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    sizer->Add(list, 1, wxEXPAND | wxLEFT | wxRIGHT, border);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, border);
    SetSizerAndFit(sizer);
    list->Bind(wxEVT_LIST_ITEM_ACTIVATED, &ExampleDialog::OnActivated, this);
    Bind(wxEVT_UPDATE_UI, &ExampleDialog::OnUpdateOk, this, wxID_OK);
    CentreOnParent();
}

long ExampleDialog::chosenIndex() const {
    // The search begins after the given row, so -1 includes row 0; the result is -1 when no row is
    // selected.
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

wxString ExampleDialog::chosenPath() const {
    const long index = chosenIndex();
    if (index < 0 || index >= static_cast<long>(examples.size())) return wxString();
    return examples[static_cast<std::size_t>(index)].path;
}

void ExampleDialog::OnActivated(wxListEvent&) {
    if (!chosenPath().empty()) EndModal(wxID_OK);
}

void ExampleDialog::OnUpdateOk(wxUpdateUIEvent& event) {
    event.Enable(chosenIndex() >= 0);
}
