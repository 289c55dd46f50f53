/*
 * Colour arithmetic on RGB channels: luminance gives contrast, and contrast decides how far a
 * wanted colour is mixed towards black or white until it can be read.
 */
#include "look/ColourContrast.h"

#include <wx/gdicmn.h>

#include <algorithm>
#include <cmath>

namespace {

// A double, so that step / textContrastSteps is not an integer division, which would give 0 at
// every step.
constexpr double textContrastSteps = 20;

// Undoes the sRGB transfer curve, since luminance adds up only in linear light.
double linearChannel(unsigned char value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

unsigned char mixChannel(unsigned char from, unsigned char to, double share) {
    return static_cast<unsigned char>(std::lround(from + (to - from) * share));
}

}  // namespace

double relativeLuminance(const wxColour& colour) {
    return 0.2126 * linearChannel(colour.Red()) + 0.7152 * linearChannel(colour.Green()) +
           0.0722 * linearChannel(colour.Blue());
}

double contrastRatio(const wxColour& a, const wxColour& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

wxColour mixColours(const wxColour& from, const wxColour& to, double share) {
    // Keeps each mixed channel within 0 to 255, so the cast in mixChannel cannot overflow.
    share = std::clamp(share, 0.0, 1.0);
    return wxColour(mixChannel(from.Red(), to.Red(), share),
                    mixChannel(from.Green(), to.Green(), share),
                    mixChannel(from.Blue(), to.Blue(), share));
}

bool isDark(const wxColour& background) {
    return contrastRatio(background, *wxWHITE) > contrastRatio(background, *wxBLACK);
}

wxColour legibleOn(const wxColour& wanted, const wxColour& background, double minimum) {
    const wxColour extreme = isDark(background) ? *wxWHITE : *wxBLACK;
    // Shares rise by 0.05 from 0, so a colour that already has enough contrast comes back
    // unchanged; step 5 mixes in a quarter of the extreme. The last step reaches 0.95, and the
    // full extreme is the fallback.
    for (int step = 0; step < textContrastSteps; ++step) {
        const wxColour candidate = mixColours(wanted, extreme, step / textContrastSteps);
        if (contrastRatio(candidate, background) >= minimum) return candidate;
    }
    return extreme;
}

double colourDistance(const wxColour& a, const wxColour& b) {
    const double red = a.Red() - b.Red();
    const double green = a.Green() - b.Green();
    const double blue = a.Blue() - b.Blue();
    return std::sqrt(red * red + green * green + blue * blue);
}
