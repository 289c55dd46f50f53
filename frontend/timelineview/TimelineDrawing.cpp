/*
 * Paints an already laid out plot on a device context, layer by layer, and from that makes bitmaps
 * and PNG bytes. The plot supplies the positions of bands, ticks, marks and lines; the helpers
 * here round them to whole coordinates and place texts and legend around them. drawTimeline fixes
 * the order of the layers, as later ones cover earlier ones. Pen, brush and font are state of the
 * shared device context, so each layer sets what it needs before drawing.
 */
#include "timelineview/TimelineDrawing.h"

#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A distance of the files' layout, in proportion on this plot.
double em(const TimelinePlot& p, double filesPixels) {
    return p.scaled(filesPixels);
}

enum class Anchor { start, middle, end };

// Text placed as SVG places it: `baseline` is the y of its base line.
void drawText(wxDC& dc, const wxString& text, double x, double baseline, Anchor anchor) {
    // The extent is measured in the font now selected, so callers set the font first. DrawText
    // wants the top left corner: with height 16, descent 4 and baseline 100, the text goes at y
    // 88.
    wxCoord width = 0, height = 0, descent = 0;
    dc.GetTextExtent(text, &width, &height, &descent);
    double left = x;
    if (anchor == Anchor::middle) left -= width / 2.0;
    if (anchor == Anchor::end) left -= width;
    dc.DrawText(text, wxRound(left), wxRound(baseline - (height - descent)));
}

void drawLine(wxDC& dc, double x1, double y1, double x2, double y2) {
    dc.DrawLine(wxRound(x1), wxRound(y1), wxRound(x2), wxRound(y2));
}

void drawCaption(wxDC& dc, const TimelinePlot& p, const TimelineColours& colours) {
    dc.SetFont(timelineFont(p, 14));
    dc.SetTextForeground(colours.text);
    // Base lines lie at 24, 42, 60 and so on, in plot pixels that do not scale; drawLegend uses
    // the same 24 to sit beside the first line.
    for (std::size_t i = 0; i < p.caption.size(); ++i)
        drawText(dc, wxString::FromUTF8(p.caption[i]), p.left, 24 + 18 * static_cast<double>(i),
                 Anchor::start);
}

void drawPauses(wxDC& dc, const TimelinePlot& p, const TimelineColours& colours) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colours.pauseFill));
    for (const TimelinePlot::Band& band : p.pauses) {
        // A short pause in a long run stays visible: a band 0.2 pixels wide would otherwise round
        // to no width.
        const double width = std::max(band.right - band.left, 1.0);
        dc.DrawRectangle(wxRound(band.left), wxRound(p.top), wxRound(width),
                         wxRound(p.bottom - p.top));
    }
}

void drawFrequencyTitle(wxDC& dc, const TimelinePlot& p);

void drawAxes(wxDC& dc, const TimelinePlot& p, const TimelineColours& colours) {
    dc.SetFont(timelineFont(p, timelineAxisTextPx));
    dc.SetTextForeground(colours.text);
    for (const TimelinePlot::Tick& tick : p.frequencyTicks) {
        // Only a labelled tick is a major one; the rest get the fainter line and no text.
        const bool major = !tick.label.empty();
        dc.SetPen(wxPen(major ? colours.majorGrid : colours.minorGrid));
        drawLine(dc, p.left, tick.at, p.right, tick.at);
        if (major)
            drawText(dc, wxString::FromUTF8(tick.label), p.left - em(p, 6), tick.at + em(p, 4),
                     Anchor::end);
    }
    // Measured and drawn with the font and colour set above, so it must come before either
    // changes.
    if (p.titles) drawFrequencyTitle(dc, p);
    dc.SetPen(wxPen(colours.majorGrid));
    for (const TimelinePlot::Tick& tick : p.timeTicks) {
        // The line runs a little past the plot's lower edge as a tick mark. Its label is centred
        // on labelAt, which is separate from the line's own x.
        drawLine(dc, tick.at, p.top, tick.at, p.bottom + em(p, 4));
        drawText(dc, wxString::FromUTF8(tick.label), tick.labelAt, p.bottom + em(p, 18),
                 Anchor::middle);
    }
    if (p.titles)
        drawText(dc, "time (h:mm:ss)", (p.left + p.right) / 2, p.height - em(p, 8), Anchor::middle);
}

void drawFrequencyTitle(wxDC& dc, const TimelinePlot& p) {
    const wxString frequencyTitle = "frequency (logarithmic)";
    wxCoord width = 0, height = 0;
    dc.GetTextExtent(frequencyTitle, &width, &height);
    // Text turned by 90 degrees runs upwards from the point given, so it starts half its width
    // below the plot's middle: with top 100, bottom 300 and width 120 it runs from y 260 up to
    // 140. The 0.8 is roughly the share of the height above the base line.
    dc.DrawRotatedText(frequencyTitle, wxRound(em(p, 16) - height * 0.8),
                       wxRound((p.top + p.bottom) / 2 + width / 2.0), 90);
}

void drawLineMarks(wxDC& dc, const TimelinePlot& p, const TimelineColours& colours) {
    dc.SetFont(timelineFont(p, timelineLineMarkTextPx));
    dc.SetTextForeground(colours.lineMarkText);
    dc.SetPen(wxPen(colours.lineMark, 1, wxPENSTYLE_SHORT_DASH));
    for (const TimelinePlot::LineMark& mark : p.lineMarks) {
        // The dashed line starts above the plot, so that it reaches up beside its label, whose
        // base line lies between that start and the plot's top.
        drawLine(dc, mark.x, p.top - em(p, 14), mark.x, p.bottom);
        drawText(dc, wxString::FromUTF8(lineMarkLabel(mark.line)), mark.labelLeft, p.top - em(p, 4),
                 Anchor::start);
    }
}

void drawChannels(wxDC& dc, const TimelinePlot& p, const TimelineColours& colours) {
    std::vector<wxPoint> points;
    // Channel by channel, so that the second lies over the first wherever they cross.
    for (int channel = 0; channel < 2; ++channel) {
        wxPen pen(colours.channels[channel], 2);
        pen.SetJoin(wxJOIN_ROUND);
        dc.SetPen(pen);
        for (const TimelinePlot::Polyline& line : p.lines) {
            // One point makes no line. Each polyline is drawn by itself, which leaves the gaps
            // between them open.
            if (line.channel != channel || line.points.size() < 2) continue;
            points.clear();
            for (const TimelinePlot::Point& point : line.points)
                points.emplace_back(wxRound(point.x), wxRound(point.y));
            dc.DrawLines(static_cast<int>(points.size()), points.data());
        }
    }
}

void drawLegend(wxDC& dc, const TimelinePlot& p, const TimelineColours& colours) {
    // Above the plot's line marks; with a caption, beside its first line.
    const double y = p.caption.empty() ? em(p, 14) : 24;
    // The entries start 250 layout pixels left of the plot's right edge and step by 90, so the
    // loop leaves x at 70 from that edge, where the pause's entry goes.
    double x = p.right - em(p, 250);
    dc.SetFont(timelineFont(p, 12));
    dc.SetTextForeground(colours.text);
    for (int channel = 0; channel < 2; ++channel, x += em(p, 90)) {
        dc.SetPen(wxPen(colours.channels[channel], 3));
        drawLine(dc, x, y - em(p, 4), x + em(p, 18), y - em(p, 4));
        drawText(dc, channel == 0 ? "channel A" : "channel B", x + em(p, 22), y, Anchor::start);
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colours.pauseFill));
    dc.DrawRectangle(wxRound(x), wxRound(y - em(p, 9)), wxRound(em(p, 18)), wxRound(em(p, 10)));
    drawText(dc, "pause", x + em(p, 22), y, Anchor::start);
}

}  // namespace

wxFont timelineFont(const TimelinePlot& p, double filesPixels) {
    wxFont font(wxFontInfo().Family(wxFONTFAMILY_SWISS));
    // Width 0 lets the toolkit choose the width that suits the height.
    font.SetPixelSize(wxSize(0, wxRound(p.scaled(filesPixels))));
    return font;
}

void drawTimeline(wxDC& dc, const TimelinePlot& p, const TimelineColours& colours) {
    dc.SetBackground(wxBrush(colours.background));
    dc.Clear();
    drawCaption(dc, p, colours);
    // Pauses go under the grid and the channels, which would otherwise be hidden by their filled
    // rectangles.
    drawPauses(dc, p, colours);
    drawAxes(dc, p, colours);
    drawLineMarks(dc, p, colours);
    drawChannels(dc, p, colours);
    dc.SetPen(wxPen(colours.frame));
    // Without the transparent brush the frame's rectangle would fill over the whole plot.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(wxRound(p.left), wxRound(p.top), wxRound(p.right - p.left),
                     wxRound(p.bottom - p.top));
    if (p.titles) drawLegend(dc, p, colours);
}

wxBitmap renderTimeline(const TimelinePlot& plot, const wxSize& pixels, double scale,
                        const TimelineColours& colours) {
    // A window may have no size yet, and a bitmap needs at least one pixel each way.
    wxBitmap bitmap(std::max(pixels.x, 1), std::max(pixels.y, 1), 24);
    wxMemoryDC memory(bitmap);
    {
        // Antialiased lines and text, where the toolkit's graphics context is at hand.
        wxGCDC dc(memory);
        dc.SetUserScale(scale, scale);
        drawTimeline(dc, plot, colours);
    }
    // The wxGCDC has ended with its block, so its drawing has reached the bitmap before the bitmap
    // is released and returned.
    memory.SelectObject(wxNullBitmap);
    return bitmap;
}

bool encodeTimelinePng(const TimelinePlot& plot, std::string& png) {
    // Registered once, on first need; wxImage owns the handler from then on.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
    const wxImage image = renderTimeline(plot, wxSize(wxRound(plot.width), wxRound(plot.height)),
                                         1.0, TimelineColours::forFiles())
                              .ConvertToImage();
    // The image's own errors would go to the log as they happen; the caller tells the user.
    wxLogNull quiet;
    wxMemoryOutputStream stream;
    // On failure `png` keeps what it held, as it is resized only after the encoding has worked.
    if (!image.SaveFile(stream, wxBITMAP_TYPE_PNG)) return false;
    png.resize(stream.GetSize());
    stream.CopyTo(png.data(), png.size());
    return true;
}
