#pragma once
#include <wx/bitmap.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "DryRun.h"
#include "TimelineColours.h"
#include "TimelinePlot.h"

// Draws a dry run's plot to the window's size, with a cursor at a moment of the run, and says
// which moment a click points at. The picture is drawn once for each result and size; moving
// the cursor only lays it on top.
class TimelineCanvas : public wxWindow {
  public:
    using ClickListener = std::function<void(std::int64_t ms)>;
    // Below this the picture is drawn smaller, so that nothing of it is cut off.
    static constexpr int fullWidth = 560;
    static constexpr int fullHeight = 300;

    explicit TimelineCanvas(wxWindow* parent);

    // null: nothing to show.
    void showResult(std::shared_ptr<const DryRunResult> result);
    // The picture no longer shows the editor's program (or shows it again).
    void markStale(bool stale);
    bool stale() const { return isStale; }
    void setCursor(std::optional<std::int64_t> ms);
    void onClick(ClickListener listener) { clickListener = std::move(listener); }

    // The cursor's x in the window's pixels, when one shows.
    std::optional<double> cursorX() const;
    // The window's x of a program time on the shown plot.
    std::optional<double> xOf(std::int64_t ms) const;
    // The plot as drawn, in its own pixels (scaled by scale() into the window's).
    const TimelinePlot* plot() const { return currentPlot ? &*currentPlot : nullptr; }
    double scale() const { return drawScale; }
    // The desktop theme's, taken again when the theme changes.
    const TimelineColours& colours() const { return screenColours; }

  private:
    void OnPaint(wxPaintEvent& event);
    void OnThemeChanged(wxSysColourChangedEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void layOut();

    std::shared_ptr<const DryRunResult> result;
    std::optional<TimelinePlot> currentPlot;
    wxBitmap picture;
    double drawScale = 1;
    bool isStale = false;
    std::optional<std::int64_t> cursorMs;
    ClickListener clickListener;
    TimelineColours screenColours;
};
