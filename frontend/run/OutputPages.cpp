/*
 * Builds a notebook with one page of generator labels and one for the error text, and hands its
 * controls to a run. The constructor's order matters: the panels must exist before the labels they
 * hold, and styling and layout fetch the labels from the array that createLabels() fills. That
 * array is indexed by the enum's value, so the order of the table decides only the order on the
 * page.
 */
#include "run/OutputPages.h"

#include <wx/font.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

using Label = DisplayTarget::Label;

constexpr int outputFontPoints = 12;
constexpr int errorBorder = 2;

const wxColour cyan(0, 255, 255);
const wxColour lightGreen(128, 255, 128);
const wxColour white(255, 255, 255);

// One row of the generator page: the slot in `labels`, the starting text and the window name.
// Moving a row moves the label up or down and leaves its slot alone.
struct LabelLook {
    Label which;
    const char* text;
    const char* name;
};

// The window names each label as it always has, so that tools looking for them find them.
const LabelLook generatorLabels[] = {
    {Label::chAFreq, "Chan A frequency:", "staticText"},
    {Label::chADuty, "Chan A duty     :", "staticText2"},
    {Label::chAWave, "Chan A wave     :", "staticText3"},
    {Label::chBFreq, "Chan B frequency:", "staticText4"},
    {Label::chBDuty, "Chan B duty     :", "staticText5"},
    {Label::offset, "Offset          :", "staticText6"},
    {Label::timeDisplay, "Time       total:             remaining:", "staticText8"},
    {Label::status, "Status          :", "staticText7"},
};

// Nothing checks the range here: each Label value must be below WindowTarget::labelCount.
std::size_t indexOf(Label which) {
    return static_cast<std::size_t>(which);
}

void styleLabel(wxStaticText* label, const wxColour& colour) {
    // The captions are padded with spaces to line up their colons, which needs the fixed-width
    // font that the modern family asks for.
    label->SetFont(wxFont(outputFontPoints, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL,
                          wxFONTWEIGHT_NORMAL, false, wxEmptyString, wxFONTENCODING_DEFAULT));
    label->SetBackgroundColour(*wxBLACK);
    label->SetForegroundColour(colour);
}

}  // namespace

OutputPages::OutputPages(wxWindow* parent) {
    pages = new wxNotebook(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    generator =
        new wxPanel(pages, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "console");
    generator->SetBackgroundColour(wxColour(0, 0, 0));
    errors =
        new wxPanel(pages, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "console");
    createLabels();
    styleLabels();
    layOut();
    // The page constants of DisplayTarget are used as notebook indices, so these two pages must be
    // added in the order the constants give.
    pages->AddPage(generator, "Generator output", true);
    pages->AddPage(errors, "Error messages", false);
    pages->SetSelection(DisplayTarget::generatorPage);
}

void OutputPages::createLabels() {
    for (const LabelLook& look : generatorLabels)
        labels[indexOf(look.which)] = new wxStaticText(
            generator, wxID_ANY, look.text, wxDefaultPosition, wxDefaultSize, 0, look.name);
    // Not in the table because it has another parent. Without automatic resizing it keeps the size
    // its sizer gave it when a longer or shorter report is set.
    labels[indexOf(Label::errorText)] =
        new wxStaticText(errors, wxID_ANY, noErrorsText, wxDefaultPosition, wxDefaultSize,
                         wxST_NO_AUTORESIZE, "staticText101");
}

// The error text is left out and keeps the toolkit's own font and colours.
void OutputPages::styleLabels() {
    for (Label which : {Label::chAFreq, Label::chADuty, Label::chAWave})
        styleLabel(label(which), cyan);
    for (Label which : {Label::chBFreq, Label::chBDuty}) styleLabel(label(which), lightGreen);
    for (Label which : {Label::timeDisplay, Label::status, Label::offset})
        styleLabel(label(which), white);
}

void OutputPages::layOut() {
    auto* generatorSizer = new wxBoxSizer(wxVERTICAL);
    for (const LabelLook& look : generatorLabels)
        generatorSizer->Add(label(look.which), 0, wxEXPAND, 0);
    generator->SetSizer(generatorSizer);
    auto* errorSizer = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 lets the report fill its page, where the generator's labels keep their own
    // height.
    errorSizer->Add(label(Label::errorText), 1, wxEXPAND | wxALL, errorBorder);
    errors->SetSizer(errorSizer);
}

wxStaticText* OutputPages::label(Label which) const {
    return labels[indexOf(which)];
}

WindowTarget::Controls OutputPages::controls(ProgramEditor* editor) const {
    return {labels, pages, editor, {}};
}
