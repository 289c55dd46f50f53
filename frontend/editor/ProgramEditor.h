#pragma once
#include <wx/stc/stc.h>

#include <optional>
#include <vector>

struct DryRunMarks;
struct EditorColours;
struct LineNoteMark;

// The program editor: the toolkit's styled text control with a fixed-pitch font, line numbers
// and the program's colours (ProgramLexer). During a run it marks the line being played; a
// fault found by a check is marked on its line with the fault's text below it. Positions are
// bytes of the UTF-8 text, as the engine counts them. Notes about the line are marked the way a
// fault is, with a sign of their own, and go with the first change of the text. A fault only a
// run meets is marked where the run will stop, with a sign of its own, until the next dry run
// or check says otherwise.
class ProgramEditor : public wxStyledTextCtrl {
  public:
    explicit ProgramEditor(wxWindow* parent);

    // Removes all text, as a text control's Clear does (the styled control's own Clear
    // removes only the selection).
    void Clear() override { ClearAll(); }
    // The text now in the editor begins a document: unmodified, with nothing to undo.
    void startDocument();

    // The line holding `position` is the one being played; -1 for none. The mark is the line's
    // background and an arrow in the margin; the cursor and the selection stay the user's. The
    // line is scrolled into view when it leaves it, unless the user has just scrolled by hand.
    void markPlayedLine(long position);
    int playedLine() const { return playedLineNumber; }
    // The user moved the view (wheel, scroll bar, keys) since the last time the run did.
    void userScrolled();
    // The view follows the played line now: the user has not just scrolled it by hand.
    bool followsPlayedLine() const;

    // Marks `line` (0-based) as faulty with `fault` shown below it; the cursor stays where it
    // is. -1 for none.
    void markFault(int line, const wxString& fault);
    void clearFault() { markFault(-1, wxString()); }
    int faultLine() const { return faultLineNumber; }
    // Marks each note's line with the information sign and the note's text below it, in place
    // of the notes shown; none while a fault is marked. The cursor stays where it is.
    void markNotes(const std::vector<LineNoteMark>& notes);
    void clearNotes();
    // Marks `line` (0-based) as the one where a run of the text will stop, with `text` below it,
    // in place of the stop shown; -1 for none. A fault marked takes its place; the cursor stays.
    void markRunStop(int line, const wxString& text);
    void clearRunStop() { markRunStop(-1, wxString()); }
    // The line (0-based) that carries the stop's sign, -1 for none.
    int runStopLine();
    // The notes and the stop of a dry run of the text now in the editor.
    void markDryRun(const DryRunMarks& marks);
    // The lines (0-based) that carry a note's sign, top to bottom.
    std::vector<int> noteLines();
    // The text of the fault or note whose sign is at `point` (in the editor's pixels); empty
    // elsewhere. The pointer resting on a sign shows it, for a text too wide for the window.
    wxString signTextAt(const wxPoint& point);
    // Puts the cursor at the start of `line` and scrolls it into view with the box below it.
    void showLine(int line);
    // Scrolls as little as shows the whole box below `line` (0-based), keeping the line itself
    // in view.
    void showBoxOf(int line);

  protected:
    // Failures reach the toolkit's error log in the words a text control uses.
    bool DoLoadFile(const wxString& file, int fileType) override;
    bool DoSaveFile(const wxString& file, int fileType) override;

  private:
    void setUpAppearance();
    void setUpMarkers(const EditorColours& colours);
    void setUpKeys();
    void OnThemeChanged(wxSysColourChangedEvent& event);
    void OnStyleNeeded(wxStyledTextEvent& event);
    void styleLine(int line);
    void OnUpdateUI(wxStyledTextEvent& event);
    void OnModified(wxStyledTextEvent& event);
    void OnDwellStart(wxStyledTextEvent& event);
    void OnDwellEnd(wxStyledTextEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void followPlayedLine();
    std::optional<long> msSinceUserScroll() const;

    int playedLineNumber = -1;
    int faultLineNumber = -1;
    bool notesShown = false;
    bool notesClearing = false;            // a change of the text asked for the notes to go
    int followedFirstLine = -1;            // the top line the last follow scrolled to
    std::optional<long> userScrolledAtMs;  // wall time of the user's last scroll
};
