#include "editor/NoteSymbol.h"

#include <cmath>

namespace {

constexpr int samplesPerSide = 4;  // per pixel and axis, for the disc's smooth edge

// The "i" in units of the sign's width, centred: a dot above a stem.
bool onGlyph(double x, double y) {
    const double dx = x - 0.5;
    const bool dot = dx * dx + (y - 0.27) * (y - 0.27) <= 0.085 * 0.085;
    const bool stem = std::fabs(dx) <= 0.075 && y >= 0.42 && y <= 0.74;
    return dot || stem;
}

bool onDisc(double x, double y) {
    return (x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5) <= 0.25;
}

}  // namespace

std::vector<unsigned char> noteSymbolPixels(int size, const wxColour& disc, const wxColour& glyph) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(size) * size * 4, 0);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            int covered = 0;
            int glyphSamples = 0;
            for (int sy = 0; sy < samplesPerSide; ++sy) {
                for (int sx = 0; sx < samplesPerSide; ++sx) {
                    const double x = (column + (sx + 0.5) / samplesPerSide) / size;
                    const double y = (row + (sy + 0.5) / samplesPerSide) / size;
                    if (!onDisc(x, y)) continue;
                    ++covered;
                    if (onGlyph(x, y)) ++glyphSamples;
                }
            }
            // The letter is drawn whole or not at all, so that it stays crisp.
            const wxColour& colour = 2 * glyphSamples >= covered && covered > 0 ? glyph : disc;
            unsigned char* pixel = &pixels[(static_cast<std::size_t>(row) * size + column) * 4];
            pixel[0] = colour.Red();
            pixel[1] = colour.Green();
            pixel[2] = colour.Blue();
            pixel[3] =
                static_cast<unsigned char>(255 * covered / (samplesPerSide * samplesPerSide));
        }
    }
    return pixels;
}
