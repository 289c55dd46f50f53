#include "timeline/TimelineSvg.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

const char* const kChannelColours[] = {"#1f5fb4", "#c8321e"};
const char* const kChannelNames[] = {"channel-a", "channel-b"};
const char* const kPauseFill = "#d8d8d8";

std::string escaped(const std::string& text) {
    std::string result;
    for (char c : text) {
        switch (c) {
            case '&':
                result += "&amp;";
                break;
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            case '"':
                result += "&quot;";
                break;
            default:
                result += c;
        }
    }
    return result;
}

void writeAxes(const TimelinePlot& p, std::FILE* out) {
    std::fprintf(out, "<g id=\"frequency-axis\" font-size=\"11\" text-anchor=\"end\">\n");
    for (const TimelinePlot::Tick& tick : p.frequencyTicks) {
        const bool major = !tick.label.empty();
        std::fprintf(out, "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\"/>\n",
                     p.left, tick.at, p.right, tick.at, major ? "#bbbbbb" : "#eeeeee");
        if (major) {
            std::fprintf(out, "<text x=\"%.1f\" y=\"%.1f\">%s</text>\n", p.left - 6, tick.at + 4,
                         escaped(tick.label).c_str());
        }
    }
    std::fprintf(out,
                 "<text x=\"16\" y=\"%.1f\" text-anchor=\"middle\" transform=\"rotate(-90 16 "
                 "%.1f)\">frequency (logarithmic)</text>\n</g>\n",
                 (p.top + p.bottom) / 2, (p.top + p.bottom) / 2);

    std::fprintf(out, "<g id=\"time-axis\" font-size=\"11\" text-anchor=\"middle\">\n");
    for (const TimelinePlot::Tick& tick : p.timeTicks) {
        std::fprintf(out,
                     "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#bbbbbb\"/>\n",
                     tick.at, p.top, tick.at, p.bottom + 4);
        if (tick.label.empty()) continue;
        std::fprintf(out, "<text x=\"%.1f\" y=\"%.1f\">%s</text>\n", tick.labelAt, p.bottom + 18,
                     escaped(tick.label).c_str());
    }
    std::fprintf(out, "<text x=\"%.1f\" y=\"%.1f\">time (h:mm:ss)</text>\n</g>\n",
                 (p.left + p.right) / 2, p.height - 8);
}

void writeLineMarks(const TimelinePlot& p, std::FILE* out) {
    std::fprintf(out, "<g id=\"program-lines\" font-size=\"10\" fill=\"#555555\">\n");
    for (const TimelinePlot::LineMark& mark : p.lineMarks) {
        std::fprintf(out,
                     "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#999999\" "
                     "stroke-dasharray=\"2,3\"/>\n",
                     mark.x, p.top - 14, mark.x, p.bottom);
        std::fprintf(out, "<text x=\"%.1f\" y=\"%.1f\">%s</text>\n", mark.labelLeft, p.top - 4,
                     lineMarkLabel(mark.line).c_str());
    }
    std::fprintf(out, "</g>\n");
}

void writeChannels(const TimelinePlot& p, std::FILE* out) {
    for (int channel = 0; channel < 2; ++channel) {
        std::fprintf(out,
                     "<g id=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"1.5\" "
                     "stroke-linejoin=\"round\">\n",
                     kChannelNames[channel], kChannelColours[channel]);
        for (const TimelinePlot::Polyline& line : p.lines) {
            if (line.channel != channel) continue;
            std::fprintf(out, "<polyline points=\"");
            for (std::size_t i = 0; i < line.points.size(); ++i) {
                std::fprintf(out, "%s%.1f,%.1f", i == 0 ? "" : " ", line.points[i].x,
                             line.points[i].y);
            }
            std::fprintf(out, "\"/>\n");
        }
        std::fprintf(out, "</g>\n");
    }
}

void writeLegend(const TimelinePlot& p, std::FILE* out) {
    const double y = 24;
    double x = p.right - 250;
    std::fprintf(out, "<g id=\"legend\" font-size=\"12\">\n");
    for (int channel = 0; channel < 2; ++channel, x += 90) {
        std::fprintf(out,
                     "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" "
                     "stroke-width=\"3\"/>\n<text x=\"%.1f\" y=\"%.1f\">channel %c</text>\n",
                     x, y - 4, x + 18, y - 4, kChannelColours[channel], x + 22, y,
                     channel == 0 ? 'A' : 'B');
    }
    std::fprintf(out,
                 "<rect x=\"%.1f\" y=\"%.1f\" width=\"18\" height=\"10\" fill=\"%s\"/>\n"
                 "<text x=\"%.1f\" y=\"%.1f\">pause</text>\n</g>\n",
                 x, y - 9, kPauseFill, x + 22, y);
}

}  // namespace

bool writeTimelineSvg(const TimelinePlot& p, std::FILE* out) {
    std::fprintf(out,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                 "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\">\n"
                 "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n",
                 p.width, p.height, p.width, p.height);
    std::fprintf(out, "<g id=\"caption\" font-size=\"14\">\n");
    for (std::size_t i = 0; i < p.caption.size(); ++i) {
        std::fprintf(out, "<text x=\"%.1f\" y=\"%.1f\">%s</text>\n", p.left,
                     24 + 18 * static_cast<double>(i), escaped(p.caption[i]).c_str());
    }
    std::fprintf(out, "</g>\n<g id=\"pauses\" fill=\"%s\">\n", kPauseFill);
    for (const TimelinePlot::Band& band : p.pauses) {
        std::fprintf(out, "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\"/>\n",
                     band.left, p.top, std::max(band.right - band.left, 0.5), p.bottom - p.top);
    }
    std::fprintf(out, "</g>\n");
    writeAxes(p, out);
    writeLineMarks(p, out);
    writeChannels(p, out);
    std::fprintf(out,
                 "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" "
                 "stroke=\"black\"/>\n",
                 p.left, p.top, p.right - p.left, p.bottom - p.top);
    writeLegend(p, out);
    std::fprintf(out, "</svg>\n");
    return std::ferror(out) == 0;
}

bool timelineSvgText(const TimelinePlot& plot, std::string& svg) {
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* memory = open_memstream(&text, &length);
    if (memory == nullptr) return false;
    const bool written = writeTimelineSvg(plot, memory);
    const bool closed = std::fclose(memory) == 0;
    if (written && closed) svg.assign(text, length);
    std::free(text);
    return written && closed;
}
