/*
 * Shows a dry run as a picture over time and turns mouse and keys into zooming, panning and a
 * marker. showResult() takes the run, layOut() renders the stretch in `window` into a bitmap, and
 * paint() draws the stop, cursor, marker and read-out over it. Those overlays therefore need just
 * a Refresh(), while a change of `window`, size or colours needs layOut() first. In `window`, toMs
 * 0 stands for the whole run. currentPlot is empty when there is nothing to lay out, so it is
 * checked before use.
 */
#include "timelineview/TimelineCanvas.h"

#include <wx/dcbuffer.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "timelineview/TimelineDrawing.h"

TimelineCanvas::TimelineCanvas(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE,
               "timelineCanvas"),
      screenColours(TimelineColours::forScreen(SystemPalette::current())) {
    // wxAutoBufferedPaintDC needs this style: the background is not erased separately, paint()
    // clears it itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &TimelineCanvas::OnThemeChanged, this);
    Bind(wxEVT_PAINT, &TimelineCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &TimelineCanvas::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &TimelineCanvas::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &TimelineCanvas::OnLeftUp, this);
    Bind(wxEVT_MOTION, &TimelineCanvas::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &TimelineCanvas::OnLeave, this);
    Bind(wxEVT_MOUSEWHEEL, &TimelineCanvas::OnWheel, this);
    Bind(wxEVT_LEFT_DCLICK, &TimelineCanvas::OnDoubleClick, this);
    Bind(wxEVT_CONTEXT_MENU, &TimelineCanvas::OnContextMenu, this);
    Bind(wxEVT_KEY_DOWN, &TimelineCanvas::OnKeyDown, this);
    Bind(wxEVT_CHAR, &TimelineCanvas::OnChar, this);
    // The focus frame is part of the painting, so gaining or losing the keyboard needs a repaint.
    const auto focusChanged = [this](wxFocusEvent& event) {
        Refresh();
        event.Skip();
    };
    Bind(wxEVT_SET_FOCUS, focusChanged);
    Bind(wxEVT_KILL_FOCUS, focusChanged);
    // Another window took the mouse during a drag (a dialog, the desktop): the drag ends there.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        // The capture is already gone, so nothing is released here. Without pressedAt, a later
        // button release does not count as a click.
        pressedAt.reset();
        dragging = false;
    });
}

double TimelineCanvas::textPixels() const {
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // A font that reports no pixel height falls back to the window's own character height.
    const int pixels = font.GetPixelSize().GetHeight();
    return pixels > 0 ? pixels : GetCharHeight();
}

void TimelineCanvas::showResult(std::shared_ptr<const DryRunResult> inResult) {
    result = std::move(inResult);
    // Result and stop come first, because spanMs() and the steps below already measure the new
    // run.
    stop = result ? runStopOf(*result) : std::nullopt;
    // A zoomed stretch stays as long as the new run still reaches it.
    if (window.toMs != 0 && result) window = panned(window, 0, spanMs());
    // The hover text was read from the previous run. The pointer's next move reads it afresh.
    hoverMs.reset();
    hoverReadout.clear();
    layOut();
    // The marker stays where it was, read on the new run.
    if (marker && result) setMarker(*marker);
    Refresh();
}

void TimelineCanvas::markStale(bool inStale) {
    if (isStale == inStale) return;
    isStale = inStale;
    Refresh();
}

void TimelineCanvas::setCursor(std::optional<std::int64_t> ms) {
    // The cursor lies over the finished picture, so moving it costs a repaint and no layout, and
    // an unchanged moment costs nothing.
    if (cursorMs == ms) return;
    cursorMs = ms;
    Refresh();
}

// A moment outside the stretch shown lands on the nearer edge: with 2000 to 5000 ms in view, 7000
// is placed at 5000. The cursor thus waits at the edge, while the marker and the run's stop are
// left out instead.
std::optional<double> TimelineCanvas::xOf(std::int64_t ms) const {
    if (!currentPlot) return std::nullopt;
    const std::int64_t within = std::clamp<std::int64_t>(ms, currentPlot->fromMs,
                                                         currentPlot->fromMs + currentPlot->spanMs);
    return currentPlot->xOf(within);
}

std::optional<double> TimelineCanvas::cursorX() const {
    if (!cursorMs) return std::nullopt;
    return xOf(*cursorMs);
}

// A stop beyond the kept rows lies beyond the plot: it is not drawn at its edge.
std::optional<double> TimelineCanvas::runStopX() const {
    if (!stop || !currentPlot) return std::nullopt;
    const std::int64_t from = currentPlot->fromMs;
    // Both ends count as inside: with 2000 to 5000 ms in view, a stop at 5000 is drawn and one at
    // 5001 is not.
    if (stop->ms < from || stop->ms > from + currentPlot->spanMs || stop->ms > spanMs())
        return std::nullopt;
    return currentPlot->xOf(stop->ms);
}

std::int64_t TimelineCanvas::spanMs() const {
    return result ? keptSpanMs(*result) : 1;
}

// Gives the stretch real bounds for calculations. `window` itself keeps its toMs of 0, so that a
// view of the whole run follows the length of the next result.
TimeWindow TimelineCanvas::currentWindow() const {
    if (window.toMs != 0) return window;
    return {0, spanMs()};
}

void TimelineCanvas::layOut() {
    const wxSize size = GetClientSize();
    if (!result || size.x <= 0 || size.y <= 0) {
        // Dropping the plot along with the picture makes paint() and the input handlers skip their
        // work until there is something to show.
        currentPlot.reset();
        picture = wxBitmap();
        return;
    }
    const TimelineView view{window.fromMs, window.toMs, textPixels()};
    currentPlot = plotTimeline(*result, size.x, size.y, view);
    picture = renderTimeline(*currentPlot, size, 1.0, screenColours);
}

void TimelineCanvas::zoomAt(double x, int notches) {
    if (!currentPlot || notches == 0) return;
    const TimeWindow shown = currentWindow();
    // Beside the plot there is no moment under the pointer, so the middle is held instead: 4000
    // for a stretch from 2000 to 6000 ms.
    zoomAround(timeAt(*currentPlot, x).value_or((shown.fromMs + shown.toMs) / 2), notches);
    // The layout has changed under a resting pointer, so its moment and read-out are taken again.
    pointAt(x);
}

// `ms` stays where it is on the screen.
void TimelineCanvas::zoomAround(std::int64_t ms, int notches) {
    if (!currentPlot || notches == 0) return;
    // The exponent makes opposite turns cancel out: one notch scales by zoomStep, minus one by its
    // inverse.
    const TimeWindow next = zoomed(currentWindow(), std::pow(zoomStep, notches), ms, spanMs());
    // A stretch that covers the whole run is stored as the empty TimeWindow. Otherwise panBy()
    // would treat it as zoomed, and it would keep its old length when a longer run arrives.
    window = next.fromMs == 0 && next.toMs == spanMs() ? TimeWindow() : next;
    layOut();
    Refresh();
}

void TimelineCanvas::panBy(int dx) {
    if (!currentPlot || window.toMs == 0) return;
    const double width = currentPlot->right - currentPlot->left;
    if (width <= 0) return;
    // Dragging right brings earlier moments into view, hence the minus. On a plot 500 pixels wide
    // that shows 10000 ms, 100 pixels to the right give -2000 ms.
    const auto byMs = static_cast<std::int64_t>(
        std::llround(-dx * static_cast<double>(currentPlot->spanMs) / width));
    // During a drag dx is the whole distance since the press, so it is applied to the stretch
    // shown at the press. Applied to the current one, each motion event would add the full
    // distance again.
    window = panned(pressedAt ? pressedWindow : window, byMs, spanMs());
    layOut();
    Refresh();
}

void TimelineCanvas::showWholeRun() {
    window = TimeWindow();
    layOut();
    Refresh();
}

// Without x, or with x beside the plot, the hover moment stays empty and its dotted line goes.
void TimelineCanvas::pointAt(std::optional<double> x) {
    hoverMs.reset();
    hoverReadout.clear();
    if (x && currentPlot && result) {
        hoverMs = timeAt(*currentPlot, *x);
        if (hoverMs) hoverReadout = wxString::FromUTF8(hoverText(*result, *hoverMs));
    }
    Refresh();
}

void TimelineCanvas::OnThemeChanged(wxSysColourChangedEvent& event) {
    screenColours = TimelineColours::forScreen(SystemPalette::current());
    // The colours are baked into the bitmap, so a repaint alone would still show the old theme.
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
    paint(dc);
}

wxBitmap TimelineCanvas::snapshot() const {
    const wxSize size = GetClientSize();
    // A bitmap needs at least one pixel each way, even while the window has no size.
    wxBitmap bitmap(std::max(size.x, 1), std::max(size.y, 1), 24);
    wxMemoryDC memory(bitmap);
    {
        // The inner block ends the graphics context before the bitmap is deselected, so that its
        // drawing has reached the bitmap by then.
        wxGCDC dc(memory);
        paint(dc);
    }
    memory.SelectObject(wxNullBitmap);
    return bitmap;
}

void TimelineCanvas::paint(wxDC& dc) const {
    dc.SetBackground(wxBrush(screenColours.background));
    dc.Clear();
    // The draw helpers inside this block dereference currentPlot without checking it, so they must
    // stay in it. The order matters too: the veil covers the picture and the run's stop, while
    // cursor, marker and read-out are drawn on top of it.
    if (currentPlot) {
        dc.DrawBitmap(picture, 0, 0);
        drawRunStop(dc);
        if (isStale) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(screenColours.staleVeil));
            dc.DrawRectangle(GetClientRect());
        }
        if (const std::optional<double> x = cursorX()) {
            dc.SetPen(wxPen(screenColours.cursor, 2));
            const int at = wxRound(*x);
            dc.DrawLine(at, wxRound(currentPlot->top), at, wxRound(currentPlot->bottom));
        }
        drawMarker(dc);
        drawReadout(dc);
    }
    drawFocusFrame(dc);
}

// A solid line at the marker's moment, while it lies in the stretch shown.
void TimelineCanvas::drawMarker(wxDC& dc) const {
    if (!marker || *marker < currentPlot->fromMs ||
        *marker > currentPlot->fromMs + currentPlot->spanMs)
        return;
    const int at = wxRound(currentPlot->xOf(*marker));
    dc.SetPen(wxPen(screenColours.focus, 1));
    dc.DrawLine(at, wxRound(currentPlot->top), at, wxRound(currentPlot->bottom));
}

// A thin line at the pointer's moment, and what plays there (or at the marker) in the plot's
// top left corner.
void TimelineCanvas::drawReadout(wxDC& dc) const {
    const wxString& text = readout();
    if (text.empty()) return;
    // Only a hover moment gets a line here, since drawMarker() has already drawn the marker's.
    if (hoverMs) {
        const int at = wxRound(currentPlot->xOf(*hoverMs));
        dc.SetPen(wxPen(screenColours.text, 1, wxPENSTYLE_DOT));
        dc.DrawLine(at, wxRound(currentPlot->top), at, wxRound(currentPlot->bottom));
    }
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const wxSize extent = dc.GetTextExtent(text);
    const int padding = 2;
    const wxPoint corner(wxRound(currentPlot->left) + padding, wxRound(currentPlot->top) + padding);
    dc.SetPen(wxPen(screenColours.frame));
    dc.SetBrush(wxBrush(screenColours.background));
    dc.DrawRectangle(corner.x, corner.y, extent.x + 2 * padding, extent.y + 2 * padding);
    dc.SetTextForeground(screenColours.text);
    dc.DrawText(text, corner.x + padding, corner.y + padding);
}

// Round the whole picture, as the desktop's other widgets show that they have the keyboard.
void TimelineCanvas::drawFocusFrame(wxDC& dc) const {
    if (!HasFocus()) return;
    const wxSize size = GetClientSize();
    dc.SetPen(wxPen(screenColours.focus, focusFrameWidth));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(1, 1, size.x - 2, size.y - 2);
}

// A bold line where the run stops, and its line's number beside it, within the plot.
void TimelineCanvas::drawRunStop(wxDC& dc) const {
    const std::optional<double> x = runStopX();
    if (!x) return;
    const int at = wxRound(*x);
    dc.SetPen(wxPen(screenColours.text, 3));
    dc.DrawLine(at, wxRound(currentPlot->top), at, wxRound(currentPlot->bottom));
    const wxString label = wxString::FromUTF8(runStopLabel(*stop));
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const wxSize extent = dc.GetTextExtent(label);
    const int padding = 4;
    // The label changes sides when it would pass the plot's right edge. With the edge at 500 and a
    // label 90 wide, a stop at 400 ends at 494 and stays right; one at 420 would end at 514, so
    // its label starts at 326.
    const bool roomRight = at + padding + extent.x <= wxRound(currentPlot->right);
    const int left = roomRight ? at + padding : at - padding - extent.x;
    dc.SetTextForeground(screenColours.text);
    dc.DrawText(label, left, wxRound(currentPlot->bottom) - extent.y - padding);
}

void TimelineCanvas::OnLeftDown(wxMouseEvent& event) {
    event.Skip();
    SetFocus();
    pressedAt = event.GetPosition();
    // panBy() measures the drag from this stretch. The capture below keeps motion and release
    // coming when the pointer leaves the picture.
    pressedWindow = window;
    dragging = false;
    if (!HasCapture()) CaptureMouse();
}

void TimelineCanvas::OnLeftUp(wxMouseEvent& event) {
    event.Skip();
    if (HasCapture()) ReleaseMouse();
    // Read before the press is cleared below, as the reset would make every release look like no
    // click.
    const bool click = pressedAt && !dragging;
    pressedAt.reset();
    dragging = false;
    if (!click || !currentPlot || !clickListener) return;
    const std::optional<std::int64_t> ms = timeAt(*currentPlot, event.GetX());
    if (!ms) return;
    // The marker moves before the listener is called, so the listener finds it at the clicked
    // moment.
    setMarker(*ms);
    clickListener(*ms);
}

void TimelineCanvas::OnMotion(wxMouseEvent& event) {
    event.Skip();
    if (pressedAt && event.LeftIsDown()) {
        const int dx = event.GetX() - pressedAt->x;
        // Small movements within clickSlack still count as a click. Once exceeded, the drag lasts
        // until release, even if the pointer returns to where it began.
        if (std::abs(dx) > clickSlack) dragging = true;
        if (dragging) panBy(dx);
        return;
    }
    pointAt(static_cast<double>(event.GetX()));
}

void TimelineCanvas::OnLeave(wxMouseEvent& event) {
    event.Skip();
    if (!pressedAt) pointAt(std::nullopt);
}

void TimelineCanvas::OnWheel(wxMouseEvent& event) {
    // The fallback avoids dividing by zero when the event reports no delta. A rotation of 240 with
    // a delta of 120 makes 2 notches; sideways turns and those below one notch are passed on.
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    const int notches = event.GetWheelRotation() / delta;
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || notches == 0) {
        event.Skip();
        return;
    }
    zoomAt(event.GetX(), notches);
}

// The second press arrives as this event and not as a left down, so pressedAt stays empty and the
// release after it is no second click.
void TimelineCanvas::OnDoubleClick(wxMouseEvent& event) {
    event.Skip();
    showWholeRun();
}

// A right click asks at the pointer's moment; the keyboard (the menu key, Shift+F10) at the
// marker's.
void TimelineCanvas::OnContextMenu(wxContextMenuEvent& event) {
    if (!currentPlot || !menuListener) {
        event.Skip();
        return;
    }
    // wxWidgets gives the default position when the menu was asked for by keyboard. A mouse
    // position comes in screen coordinates and must be converted before timeAt() can read it.
    if (event.GetPosition() == wxDefaultPosition) {
        menuFromKeyboard();
        return;
    }
    const wxPoint where = ScreenToClient(event.GetPosition());
    if (const std::optional<std::int64_t> ms = timeAt(*currentPlot, where.x))
        menuListener(*ms, where);
}

void TimelineCanvas::menuFromKeyboard() {
    if (!currentPlot || !menuListener) return;
    // Takes the first moment there is: marker, pointer, cursor, then the start of the stretch
    // shown. One out of view opens the menu at the plot's edge, because xOf() clamps.
    std::optional<std::int64_t> ms = marker ? marker : hoverMs ? hoverMs : cursorMs;
    if (!ms) ms = currentWindow().fromMs;
    const wxPoint where(wxRound(xOf(*ms).value_or(currentPlot->left)), wxRound(currentPlot->top));
    menuListener(*ms, where);
}

void TimelineCanvas::OnKeyDown(wxKeyEvent& event) {
    const TimelineKey key = timelineKeyDown(event.GetKeyCode(), event.GetModifiers());
    if (key == TimelineKey::none) {
        // A key down that is not skipped produces no character event, so keys unknown here must go
        // on for OnChar() to see them.
        event.Skip();
        return;
    }
    act(key);
}

void TimelineCanvas::OnChar(wxKeyEvent& event) {
    const TimelineKey key = timelineChar(event.GetKeyCode(), event.GetModifiers());
    if (key == TimelineKey::none) {
        event.Skip();
        return;
    }
    act(key);
}

void TimelineCanvas::act(TimelineKey key) {
    if (!result || !currentPlot) return;
    const TimeWindow shown = currentWindow();
    const std::int64_t width = shown.toMs - shown.fromMs;
    // At least 1 ms, because the division gives 0 for a stretch shorter than markerStepsAcross
    // milliseconds and the marker would not move.
    const std::int64_t nudge = std::max<std::int64_t>(1, width / markerStepsAcross);
    const std::int64_t at = markerOrStart();
    switch (key) {
        case TimelineKey::closer:
        case TimelineKey::farther: {
            // Around the marker while it is in view, else around the middle.
            const bool inView = marker && *marker >= shown.fromMs && *marker <= shown.toMs;
            const std::int64_t around = inView ? *marker : (shown.fromMs + shown.toMs) / 2;
            zoomAround(around, key == TimelineKey::closer ? 1 : -1);
            break;
        }
        case TimelineKey::wholeRun:
            showWholeRun();
            break;
        case TimelineKey::back:
        case TimelineKey::on:
            moveMarkerBy(key == TimelineKey::on ? nudge : -nudge);
            break;
        case TimelineKey::pageBack:
        case TimelineKey::pageOn:
            // A page is the width of the stretch shown, so it shrinks as the view zooms in.
            // setMarker() stops it at the run's ends.
            moveMarkerBy(key == TimelineKey::pageOn ? width : -width);
            break;
        case TimelineKey::stepBack:
            moveMarkerTo(previousStepStart(*result, at));
            break;
        case TimelineKey::stepOn:
            moveMarkerTo(nextStepStart(*result, at));
            break;
        case TimelineKey::start:
            moveMarkerTo(0);
            break;
        case TimelineKey::end:
            moveMarkerTo(spanMs());
            break;
        case TimelineKey::menu:
            menuFromKeyboard();
            break;
        case TimelineKey::none:
        // A swallowed key does nothing here, but as its handler did not skip it, it goes no
        // further either.
        case TimelineKey::swallowed:
            break;
    }
}

std::int64_t TimelineCanvas::markerOrStart() const {
    return marker ? *marker : currentWindow().fromMs;
}

// The first move shows the marker where the picture's keys start it.
void TimelineCanvas::moveMarkerBy(std::int64_t byMs) {
    setMarker(marker ? *marker + byMs : markerOrStart());
}

void TimelineCanvas::moveMarkerTo(std::optional<std::int64_t> ms) {
    // No moment, as when there is no step to go to, leaves the marker where it is.
    if (ms) setMarker(*ms);
}

void TimelineCanvas::setMarker(std::int64_t ms) {
    if (!result) return;
    // Callers may pass moments outside the run: with 8000 ms kept, -500 becomes 0 and 9000 becomes
    // 8000.
    marker = std::clamp<std::int64_t>(ms, 0, spanMs());
    markerReadout = wxString::FromUTF8(hoverText(*result, *marker));
    // The read-out is the marker's now, until the mouse moves again.
    hoverMs.reset();
    hoverReadout.clear();
    const TimeWindow next = keptInView(window, *marker, spanMs());
    // The picture is rendered again only when the stretch had to move to keep the marker in view.
    // Otherwise the repaint below is enough.
    if (next.fromMs != window.fromMs || next.toMs != window.toMs) {
        window = next;
        layOut();
    }
    Refresh();
}
