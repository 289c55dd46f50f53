#include "editor/ProgramEditor.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/time.h>

#include <algorithm>

#include "document/FileProblem.h"
#include "editor/DryRunMarks.h"
#include "editor/EditorColours.h"
#include "editor/LineNoteMarks.h"
#include "editor/NoteSymbol.h"
#include "language/ProgramLexer.h"
#include "run/PlayedLineView.h"

namespace {

constexpr int fontPoints = 10;
constexpr int lineNumberMargin = 0;
constexpr int markerMargin = 1;
constexpr int markerMarginWidth = 14;
// Marker numbers; each marker shows in the margins whose mask holds its bit.
constexpr int playedBackground = 0;
constexpr int playedArrow = 1;
constexpr int faultSign = 2;
constexpr int noteSign = 3;
constexpr int runStopSign = 4;
constexpr int faultIndicator = 0;
// Styles 0 to 5 are ProgramStyle's; the texts below a line have styles of their own.
constexpr int faultTextStyle = 8;
constexpr int noteTextStyle = 9;
// The information sign's side in pixels: within the marker margin and a line's height.
constexpr int noteSignSize = 12;
// How long the pointer rests on a sign before its text shows.
constexpr int signTipMs = 400;

int styleNumber(ProgramStyle style) {
    return static_cast<int>(style);
}

}  // namespace

ProgramEditor::ProgramEditor(wxWindow* parent)
    : wxStyledTextCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "text") {
    setUpAppearance();
    setUpKeys();
    // The lexer is ours: the control asks for styles as text comes into view or changes.
    SetLexer(wxSTC_LEX_CONTAINER);
    Bind(wxEVT_STC_STYLENEEDED, &ProgramEditor::OnStyleNeeded, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &ProgramEditor::OnThemeChanged, this);
    Bind(wxEVT_STC_UPDATEUI, &ProgramEditor::OnUpdateUI, this);
    Bind(wxEVT_STC_MODIFIED, &ProgramEditor::OnModified, this);
    Bind(wxEVT_STC_DWELLSTART, &ProgramEditor::OnDwellStart, this);
    Bind(wxEVT_STC_DWELLEND, &ProgramEditor::OnDwellEnd, this);
    Bind(wxEVT_KEY_DOWN, &ProgramEditor::OnKeyDown, this);
    SetMouseDwellTime(signTipMs);
}

void ProgramEditor::startDocument() {
    EmptyUndoBuffer();
    DiscardEdits();
}

// Colours come from the desktop theme, so each theme change sets them again.
void ProgramEditor::setUpAppearance() {
    const EditorColours colours = editorColours(SystemPalette::current());
    const wxFont font(wxFontInfo(fontPoints).Family(wxFONTFAMILY_TELETYPE));
    StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    StyleSetForeground(wxSTC_STYLE_DEFAULT, colours.of(ProgramStyle::plain));
    StyleSetBackground(wxSTC_STYLE_DEFAULT, colours.background);
    StyleClearAll();
    for (ProgramStyle style : {ProgramStyle::plain, ProgramStyle::statement, ProgramStyle::number,
                               ProgramStyle::label, ProgramStyle::text, ProgramStyle::comment}) {
        StyleSetForeground(styleNumber(style), colours.of(style));
        StyleSetBold(styleNumber(style), style == ProgramStyle::statement);
    }
    StyleSetForeground(faultTextStyle, colours.faultText);
    StyleSetBackground(faultTextStyle, colours.faultBackground);
    StyleSetItalic(faultTextStyle, true);
    StyleSetForeground(noteTextStyle, colours.noteText);
    StyleSetBackground(noteTextStyle, colours.noteBackground);
    StyleSetItalic(noteTextStyle, true);
    CallTipSetForeground(colours.noteText);
    CallTipSetBackground(colours.noteBackground);
    StyleSetForeground(wxSTC_STYLE_LINENUMBER, colours.marginText);
    StyleSetBackground(wxSTC_STYLE_LINENUMBER, colours.marginBackground);
    SetCaretForeground(colours.caret);
    SetSelForeground(true, colours.selectionText);
    SetSelBackground(true, colours.selectionBackground);
    setUpMarkers(colours);

    SetMarginType(lineNumberMargin, wxSTC_MARGIN_NUMBER);
    SetMarginWidth(lineNumberMargin, TextWidth(wxSTC_STYLE_LINENUMBER, "_99999"));
    SetMarginType(markerMargin, wxSTC_MARGIN_SYMBOL);
    SetMarginWidth(markerMargin, markerMarginWidth);
    SetMarginMask(markerMargin,
                  (1 << playedArrow) | (1 << faultSign) | (1 << noteSign) | (1 << runStopSign));
    SetWrapMode(wxSTC_WRAP_NONE);
    // The program text is what the engine reads; the control's own menu would not change that,
    // but a tab typed should stay a tab.
    SetUseTabs(true);
}

void ProgramEditor::setUpMarkers(const EditorColours& colours) {
    MarkerDefine(playedBackground, wxSTC_MARK_BACKGROUND, wxNullColour, colours.playedBackground);
    MarkerDefine(playedArrow, wxSTC_MARK_SHORTARROW, colours.playedArrow, colours.playedArrowFill);
    MarkerDefine(faultSign, wxSTC_MARK_CIRCLE, colours.faultMark, colours.faultMark);
    // A square, as on the Stop button: the run ends there, though the text has no fault.
    MarkerDefine(runStopSign, wxSTC_MARK_SMALLRECT, colours.faultMark, colours.faultMark);
    RGBAImageSetWidth(noteSignSize);
    RGBAImageSetHeight(noteSignSize);
    const std::vector<unsigned char> sign =
        noteSymbolPixels(noteSignSize, colours.noteMark, colours.noteGlyph);
    MarkerDefineRGBAImage(noteSign, sign.data());
    IndicatorSetStyle(faultIndicator, wxSTC_INDIC_SQUIGGLE);
    IndicatorSetForeground(faultIndicator, colours.faultUnderline);
    AnnotationSetVisible(wxSTC_ANNOTATION_BOXED);
}

// Ctrl with plus or minus on the main keyboard zooms like the keypad's; Ctrl with the mouse
// wheel zooms already.
void ProgramEditor::setUpKeys() {
    for (int key : {'+', '='}) {
        CmdKeyAssign(key, wxSTC_KEYMOD_CTRL, wxSTC_CMD_ZOOMIN);
        CmdKeyAssign(key, wxSTC_KEYMOD_CTRL | wxSTC_KEYMOD_SHIFT, wxSTC_CMD_ZOOMIN);
    }
    CmdKeyAssign('-', wxSTC_KEYMOD_CTRL, wxSTC_CMD_ZOOMOUT);
}

void ProgramEditor::OnThemeChanged(wxSysColourChangedEvent& event) {
    setUpAppearance();
    Colourise(0, -1);
    event.Skip();
}

bool ProgramEditor::DoLoadFile(const wxString& file, int fileType) {
    {
        // The toolkit's own message would push ours behind the box's Details.
        wxLogNull toolkitQuiet;
        if (wxStyledTextCtrl::DoLoadFile(file, fileType)) return true;
    }
    wxLogError("%s", fileProblemText(_("File couldn't be loaded."), file,
                                     readProblem(file, "not readable as text")));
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
    followPlayedLine();
}

std::optional<long> ProgramEditor::msSinceUserScroll() const {
    if (!userScrolledAtMs) return std::nullopt;
    return static_cast<long>(wxGetLocalTimeMillis().GetValue() - *userScrolledAtMs);
}

bool ProgramEditor::followsPlayedLine() const {
    const std::optional<long> since = msSinceUserScroll();
    return !since || *since >= userScrollHoldMs;
}

void ProgramEditor::followPlayedLine() {
    const std::optional<long> sinceUserScroll = msSinceUserScroll();
    const EditorView view{GetFirstVisibleLine(), LinesOnScreen(), GetLineCount()};
    const std::optional<int> top = firstLineToShow(playedLineNumber, view, sinceUserScroll);
    if (!top) return;
    followedFirstLine = *top;
    SetFirstVisibleLine(*top);
}

void ProgramEditor::userScrolled() {
    userScrolledAtMs = wxGetLocalTimeMillis().GetValue();
}

// The control reports a vertical scroll after the fact; one that did not land where the run
// put the view was the user's.
void ProgramEditor::OnUpdateUI(wxStyledTextEvent& event) {
    event.Skip();
    if ((event.GetUpdated() & wxSTC_UPDATE_V_SCROLL) == 0) return;
    if (GetFirstVisibleLine() == followedFirstLine) return;
    followedFirstLine = -1;
    userScrolled();
}

void ProgramEditor::markFault(int line, const wxString& fault) {
    if (line >= 0) {
        clearNotes();
        clearRunStop();
    }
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

void ProgramEditor::markNotes(const std::vector<LineNoteMark>& notes) {
    clearNotes();
    if (faultLineNumber >= 0) return;
    for (const LineNoteMark& note : notes) {
        const int line = LineFromPosition(static_cast<int>(note.offset));
        AnnotationSetText(line, wxString::FromUTF8(note.text));
        AnnotationSetStyle(line, noteTextStyle);
        MarkerAdd(line, noteSign);
        notesShown = true;
    }
}

// The notes' lines have moved with the text since they were marked: their signs say where.
void ProgramEditor::clearNotes() {
    notesClearing = false;
    if (!notesShown) return;
    for (int line : noteLines())
        if (AnnotationGetStyle(line) == noteTextStyle) AnnotationSetText(line, wxString());
    MarkerDeleteAll(noteSign);
    notesShown = false;
}

// The stop's line may have moved with the text since it was marked: its sign says where.
void ProgramEditor::markRunStop(int line, const wxString& text) {
    if (const int shown = runStopLine(); shown >= 0) {
        AnnotationSetText(shown, wxString());
        MarkerDeleteAll(runStopSign);
    }
    if (line < 0 || faultLineNumber >= 0) return;
    AnnotationSetText(line, text);
    AnnotationSetStyle(line, faultTextStyle);
    MarkerAdd(line, runStopSign);
}

int ProgramEditor::runStopLine() {
    return MarkerNext(0, 1 << runStopSign);
}

void ProgramEditor::markDryRun(const DryRunMarks& marks) {
    const auto lineOf = [this](std::size_t offset) {
        return LineFromPosition(static_cast<int>(offset));
    };
    if (marks.stop)
        markRunStop(lineOf(marks.stop->offset), wxString::FromUTF8(marks.stop->text));
    else
        clearRunStop();
    markNotes(marks.notes);
}

std::vector<int> ProgramEditor::noteLines() {
    std::vector<int> lines;
    for (int line = MarkerNext(0, 1 << noteSign); line >= 0;
         line = MarkerNext(line + 1, 1 << noteSign))
        lines.push_back(line);
    return lines;
}

// Notes stand for the text they were made for. The control is not to be changed while it
// reports a change, so they go right after.
void ProgramEditor::OnModified(wxStyledTextEvent& event) {
    event.Skip();
    if ((event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)) == 0) return;
    if (!notesShown || notesClearing) return;
    notesClearing = true;
    CallAfter([this] {
        if (notesClearing) clearNotes();
    });
}

wxString ProgramEditor::signTextAt(const wxPoint& point) {
    const int marginStart = GetMarginWidth(lineNumberMargin);
    if (point.x < marginStart || point.x >= marginStart + GetMarginWidth(markerMargin))
        return wxString();
    // Below a line's own row lie its boxed texts, which belong to no sign.
    const int line = LineFromPosition(PositionFromPoint(point));
    const int top = PointFromPosition(PositionFromLine(line)).y;
    if (point.y < top || point.y >= top + TextHeight(line)) return wxString();
    if ((MarkerGet(line) & ((1 << faultSign) | (1 << noteSign) | (1 << runStopSign))) == 0)
        return wxString();
    return AnnotationGetText(line);
}

void ProgramEditor::OnDwellStart(wxStyledTextEvent& event) {
    event.Skip();
    const wxPoint point(event.GetX(), event.GetY());
    const wxString text = signTextAt(point);
    if (text.empty()) return;
    CallTipShow(PositionFromLine(LineFromPosition(PositionFromPoint(point))), text);
}

void ProgramEditor::OnDwellEnd(wxStyledTextEvent& event) {
    event.Skip();
    if (CallTipActive()) CallTipCancel();
}

void ProgramEditor::showLine(int line) {
    if (line < 0) return;
    GotoLine(line);
    EnsureVisible(line);
    EnsureCaretVisible();
    showBoxOf(line);
}

// The control keeps a line's own row in view; the box below it takes rows of its own.
void ProgramEditor::showBoxOf(int line) {
    const int boxRows = AnnotationGetLines(line);
    if (boxRows <= 0) return;
    const int lineRow = VisibleFromDocLine(line);
    const int lastRow = lineRow + boxRows;
    const int rows = LinesOnScreen();
    if (lastRow < GetFirstVisibleLine() + rows) return;
    SetFirstVisibleLine(std::min(lineRow, lastRow - rows + 1));
}

// Ctrl+End goes to the end as ever, and shows the box below the last line too.
void ProgramEditor::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers() & ~wxMOD_SHIFT;
    if ((key != WXK_END && key != WXK_NUMPAD_END) || modifiers != wxMOD_CONTROL) {
        event.Skip();
        return;
    }
    if (event.ShiftDown())
        DocumentEndExtend();
    else
        DocumentEnd();
    showBoxOf(GetCurrentLine());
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
