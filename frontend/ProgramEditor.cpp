#include "ProgramEditor.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>

#include "ProgramLexer.h"

namespace {

constexpr int fontPoints = 10;
constexpr int lineNumberMargin = 0;
constexpr int markerMargin = 1;
constexpr int markerMarginWidth = 14;
// Marker numbers; each marker shows in the margins whose mask holds its bit.
constexpr int playedBackground = 0;
constexpr int playedArrow = 1;
constexpr int faultSign = 2;
constexpr int faultIndicator = 0;
// Styles 0 to 5 are ProgramStyle's; the fault's text below its line has a style of its own.
constexpr int faultTextStyle = 8;

struct Colours {
    ProgramStyle style;
    wxColour foreground;
    bool bold;
};

const Colours programColours[] = {
    {ProgramStyle::plain, wxColour(0, 0, 0), false},
    {ProgramStyle::statement, wxColour(0, 0, 160), true},
    {ProgramStyle::number, wxColour(150, 60, 0), false},
    {ProgramStyle::label, wxColour(120, 0, 140), false},
    {ProgramStyle::text, wxColour(0, 110, 110), false},
    {ProgramStyle::comment, wxColour(0, 120, 0), false},
};

int styleNumber(ProgramStyle style) {
    return static_cast<int>(style);
}

}  // namespace

ProgramEditor::ProgramEditor(wxWindow* parent)
    : wxStyledTextCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "text") {
    setUpAppearance();
    setUpMarkers();
    // The lexer is ours: the control asks for styles as text comes into view or changes.
    SetLexer(wxSTC_LEX_CONTAINER);
    Bind(wxEVT_STC_STYLENEEDED, &ProgramEditor::OnStyleNeeded, this);
}

void ProgramEditor::setUpAppearance() {
    const wxFont font(wxFontInfo(fontPoints).Family(wxFONTFAMILY_TELETYPE));
    StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    StyleClearAll();
    for (const Colours& colours : programColours) {
        StyleSetForeground(styleNumber(colours.style), colours.foreground);
        StyleSetBold(styleNumber(colours.style), colours.bold);
    }
    StyleSetForeground(faultTextStyle, wxColour(160, 0, 0));
    StyleSetBackground(faultTextStyle, wxColour(255, 235, 235));
    StyleSetItalic(faultTextStyle, true);

    SetMarginType(lineNumberMargin, wxSTC_MARGIN_NUMBER);
    SetMarginWidth(lineNumberMargin, TextWidth(wxSTC_STYLE_LINENUMBER, "_99999"));
    SetMarginType(markerMargin, wxSTC_MARGIN_SYMBOL);
    SetMarginWidth(markerMargin, markerMarginWidth);
    SetMarginMask(markerMargin, (1 << playedArrow) | (1 << faultSign));
    SetWrapMode(wxSTC_WRAP_NONE);
    // The program text is what the engine reads; the control's own menu would not change that,
    // but a tab typed should stay a tab.
    SetUseTabs(true);
}

void ProgramEditor::setUpMarkers() {
    MarkerDefine(playedBackground, wxSTC_MARK_BACKGROUND, wxNullColour, wxColour(255, 240, 150));
    MarkerDefine(playedArrow, wxSTC_MARK_SHORTARROW, wxColour(120, 90, 0), wxColour(255, 200, 0));
    MarkerDefine(faultSign, wxSTC_MARK_CIRCLE, wxColour(160, 0, 0), wxColour(230, 40, 40));
    IndicatorSetStyle(faultIndicator, wxSTC_INDIC_SQUIGGLE);
    IndicatorSetForeground(faultIndicator, wxColour(220, 0, 0));
    AnnotationSetVisible(wxSTC_ANNOTATION_BOXED);
}

bool ProgramEditor::DoLoadFile(const wxString& file, int fileType) {
    if (wxStyledTextCtrl::DoLoadFile(file, fileType)) return true;
    wxLogError(_("File couldn't be loaded."));
    return false;
}

bool ProgramEditor::DoSaveFile(const wxString& file, int fileType) {
    if (wxStyledTextCtrl::DoSaveFile(file, fileType)) return true;
    wxLogError(_("The text couldn't be saved."));
    return false;
}

void ProgramEditor::markPlayedLine(long position) {
    const int line = position < 0 ? -1 : LineFromPosition(static_cast<int>(position));
    if (line == playedLineNumber) return;
    MarkerDeleteAll(playedBackground);
    MarkerDeleteAll(playedArrow);
    playedLineNumber = line;
    if (line < 0) return;
    MarkerAdd(line, playedBackground);
    MarkerAdd(line, playedArrow);
}

void ProgramEditor::markFault(int line, const wxString& fault) {
    if (faultLineNumber >= 0) {
        AnnotationClearAll();
        MarkerDeleteAll(faultSign);
        SetIndicatorCurrent(faultIndicator);
        IndicatorClearRange(0, GetLength());
    }
    if (line < 0) {
        faultLineNumber = -1;
        return;
    }
    faultLineNumber = std::min(line, GetLineCount() - 1);
    AnnotationSetText(faultLineNumber, fault);
    AnnotationSetStyle(faultLineNumber, faultTextStyle);
    MarkerAdd(faultLineNumber, faultSign);
    const int start = PositionFromLine(faultLineNumber);
    const int end = GetLineEndPosition(faultLineNumber);
    SetIndicatorCurrent(faultIndicator);
    IndicatorFillRange(start, end > start ? end - start : 1);
}

void ProgramEditor::showLine(int line) {
    if (line < 0) return;
    GotoLine(line);
    EnsureVisible(line);
    EnsureCaretVisible();
}

void ProgramEditor::OnStyleNeeded(wxStyledTextEvent& event) {
    const int first = LineFromPosition(GetEndStyled());
    const int last = LineFromPosition(event.GetPosition());
    for (int line = first; line <= last; ++line) styleLine(line);
}

void ProgramEditor::styleLine(int line) {
    const int start = PositionFromLine(line);
    const int end = GetLineEndPosition(line);
    const wxCharBuffer bytes = GetTextRangeRaw(start, end);
    StartStyling(start);
    for (const StyleRun& run : styleProgramLine(std::string_view(bytes.data(), end - start)))
        SetStyling(static_cast<int>(run.length), styleNumber(run.style));
    // The line break.
    const int next = line + 1 < GetLineCount() ? PositionFromLine(line + 1) : GetLength();
    if (next > end) SetStyling(next - end, styleNumber(ProgramStyle::plain));
}
