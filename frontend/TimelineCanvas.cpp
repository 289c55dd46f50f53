#include "TimelineCanvas.h"

#include <wx/dcbuffer.h>
#include <wx/dcgraph.h>

#include <algorithm>

#include "TimelineDrawing.h"
#include "TimelineReading.h"

TimelineCanvas::TimelineCanvas(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE,
               "timelineCanvas"),
      screenColours(TimelineColours::forScreen(SystemPalette::current())) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &TimelineCanvas::OnThemeChanged, this);
    Bind(wxEVT_PAINT, &TimelineCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &TimelineCanvas::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &TimelineCanvas::OnLeftDown, this);
}

void TimelineCanvas::showResult(std::shared_ptr<const DryRunResult> inResult) {
    result = std::move(inResult);
    layOut();
    Refresh();
}

void TimelineCanvas::markStale(bool inStale) {
    if (isStale == inStale) return;
    isStale = inStale;
    Refresh();
}

void TimelineCanvas::setCursor(std::optional<std::int64_t> ms) {
    if (cursorMs == ms) return;
    cursorMs = ms;
    Refresh();
}

std::optional<double> TimelineCanvas::xOf(std::int64_t ms) const {
    if (!currentPlot) return std::nullopt;
    const std::int64_t within = std::clamp<std::int64_t>(ms, 0, currentPlot->spanMs);
    return currentPlot->xOf(within) * drawScale;
}

std::optional<double> TimelineCanvas::cursorX() const {
    if (!cursorMs) return std::nullopt;
    return xOf(*cursorMs);
}

void TimelineCanvas::layOut() {
    const wxSize size = GetClientSize();
    if (!result || size.x <= 0 || size.y <= 0) {
        currentPlot.reset();
        picture = wxBitmap();
        return;
    }
    drawScale = std::min(
        {1.0, static_cast<double>(size.x) / fullWidth, static_cast<double>(size.y) / fullHeight});
    currentPlot = plotTimeline(*result, size.x / drawScale, size.y / drawScale);
    picture = renderTimeline(*currentPlot, size, drawScale, screenColours);
}

void TimelineCanvas::OnThemeChanged(wxSysColourChangedEvent& event) {
    screenColours = TimelineColours::forScreen(SystemPalette::current());
    layOut();
    Refresh();
    event.Skip();
}

void TimelineCanvas::OnSize(wxSizeEvent& event) {
    layOut();
    Refresh();
    event.Skip();
}

void TimelineCanvas::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC buffered(this);
    wxGCDC dc(buffered);
    dc.SetBackground(wxBrush(screenColours.background));
    dc.Clear();
    if (!currentPlot) return;
    dc.DrawBitmap(picture, 0, 0);
    if (isStale) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(screenColours.staleVeil));
        dc.DrawRectangle(GetClientRect());
    }
    if (const std::optional<double> x = cursorX()) {
        dc.SetPen(wxPen(screenColours.cursor, 2));
        const int at = wxRound(*x);
        dc.DrawLine(at, wxRound(currentPlot->top * drawScale), at,
                    wxRound(currentPlot->bottom * drawScale));
    }
}

void TimelineCanvas::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    if (!currentPlot || !clickListener) return;
    const std::optional<std::int64_t> ms = timeAt(*currentPlot, event.GetX() / drawScale);
    if (ms) clickListener(*ms);
}
