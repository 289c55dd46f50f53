#pragma once
#include <wx/bitmap.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "timeline/DryRun.h"
#include "timeline/TimelinePlot.h"
#include "timelineview/RunStop.h"
#include "timelineview/TimelineColours.h"
#include "timelineview/TimelineKeys.h"
#include "timelineview/TimelineReading.h"

// Draws a dry run's plot to the window's size with its text at the desktop's font size, with a
// cursor at a moment of the run, and says which moment a click points at. The wheel zooms
// around the pointer, a drag pans, a double click shows the whole run again; the pointer's
// moment, both channels' frequencies and the line show above the plot. A run that ends in a
// fault shows where it stops. A click gives the picture the keyboard (a frame shows it has it)
// and sets its marker, which the keys move (TimelineKeys.h) and whose moment reads out as the
// pointer's does while the pointer is off the plot. The picture is drawn once for each result,
// size and stretch of time; the stop, the cursor, marker and readout lie on top.
class TimelineCanvas : public wxWindow {
  public:
    using ClickListener = std::function<void(std::int64_t ms)>;
    // A context menu asked for at a moment, to show at `where` (the window's pixels).
    using MenuListener = std::function<void(std::int64_t ms, const wxPoint& where)>;
    // How far a press may move and still be a click, not a drag.
    static constexpr int clickSlack = 3;
    // How much one notch of the wheel (or one + or -) zooms.
    static constexpr double zoomStep = 0.8;
    // The arrows move the marker by this share of the width shown.
    static constexpr int markerStepsAcross = 50;
    static constexpr int focusFrameWidth = 2;

    explicit TimelineCanvas(wxWindow* parent);

    // null: nothing to show.
    void showResult(std::shared_ptr<const DryRunResult> result);
    // The picture no longer shows the editor's program (or shows it again).
    void markStale(bool stale);
    bool stale() const { return isStale; }
    void setCursor(std::optional<std::int64_t> ms);
    void onClick(ClickListener listener) { clickListener = std::move(listener); }
    void onContextMenu(MenuListener listener) { menuListener = std::move(listener); }

    // The cursor's x in the window's pixels, when one shows.
    std::optional<double> cursorX() const;
    // Where the run of the result shown stops with a fault, and its x when it lies on the plot.
    const std::optional<RunStop>& runStop() const { return stop; }
    std::optional<double> runStopX() const;
    // The window's x of a program time on the shown plot.
    std::optional<double> xOf(std::int64_t ms) const;
    // The plot as drawn, in the window's pixels.
    const TimelinePlot* plot() const { return currentPlot ? &*currentPlot : nullptr; }
    double scale() const { return 1.0; }
    // The desktop theme's, taken again when the theme changes.
    const TimelineColours& colours() const { return screenColours; }
    // The stretch of time shown; toMs 0 for the whole run.
    TimeWindow shownWindow() const { return window; }
    // What the pointer points at since it last moved, else what the marker marks; empty for
    // neither.
    const wxString& readout() const { return hoverMs ? hoverReadout : markerReadout; }
    std::optional<std::int64_t> markerMs() const { return marker; }
    // The height of the plot's text, the desktop's font's.
    double textPixels() const;

    // The wheel by `notches` (positive: closer) at the window's x; a drag by `dx` pixels.
    void zoomAt(double x, int notches);
    void panBy(int dx);
    void showWholeRun();
    void pointAt(std::optional<double> x);
    // Puts the marker at `ms` (within the run), and the stretch shown round it.
    void setMarker(std::int64_t ms);
    // What a key of the picture does.
    void act(TimelineKey key);
    // What the window shows now, drawn into a bitmap of its size.
    wxBitmap snapshot() const;

    bool AcceptsFocus() const override { return true; }
    bool AcceptsFocusFromKeyboard() const override { return true; }

  private:
    void OnPaint(wxPaintEvent& event);
    void OnThemeChanged(wxSysColourChangedEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void paint(wxDC& dc) const;
    void layOut();
    void drawReadout(wxDC& dc) const;
    void drawRunStop(wxDC& dc) const;
    void drawMarker(wxDC& dc) const;
    void drawFocusFrame(wxDC& dc) const;
    std::int64_t spanMs() const;
    TimeWindow currentWindow() const;
    void zoomAround(std::int64_t ms, int notches);
    void moveMarkerBy(std::int64_t byMs);
    void moveMarkerTo(std::optional<std::int64_t> ms);
    // The marker's moment, or where the picture's keys start one: the shown stretch's start.
    std::int64_t markerOrStart() const;
    // The context menu at the marker, else at what the pointer or the run's cursor shows.
    void menuFromKeyboard();

    std::shared_ptr<const DryRunResult> result;
    std::optional<TimelinePlot> currentPlot;
    wxBitmap picture;
    bool isStale = false;
    std::optional<std::int64_t> cursorMs;
    std::optional<RunStop> stop;
    ClickListener clickListener;
    MenuListener menuListener;
    TimelineColours screenColours;
    TimeWindow window;  // toMs 0: the whole run
    std::optional<wxPoint> pressedAt;
    TimeWindow pressedWindow;
    bool dragging = false;
    std::optional<std::int64_t> hoverMs;
    wxString hoverReadout;
    std::optional<std::int64_t> marker;
    wxString markerReadout;
};
