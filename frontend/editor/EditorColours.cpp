#include "editor/EditorColours.h"

#include "look/ColourContrast.h"

namespace {

// The program's colours as a light theme shows them; a dark theme gets lighter ones.
const std::array<wxColour, 6> lightProgramColours = {
    wxColour(0, 0, 0),     wxColour(0, 0, 160),   wxColour(150, 60, 0),
    wxColour(120, 0, 140), wxColour(0, 110, 110), wxColour(0, 120, 0),
};
const wxColour amber(255, 200, 0);
const wxColour red(200, 0, 0);
const wxColour blue(0, 100, 255);
const wxColour white(255, 255, 255);

// Legible on both backgrounds a text colour meets: the window's and the marked line's.
wxColour legibleText(const wxColour& wanted, const wxColour& background,
                     const wxColour& markedBackground) {
    return legibleOn(legibleOn(wanted, background, editorTextContrast), markedBackground,
                     editorTextContrast);
}

}  // namespace

EditorColours editorColours(const SystemPalette& palette) {
    EditorColours colours;
    colours.background = palette.window;
    colours.marginBackground = palette.face;
    colours.marginText = legibleOn(palette.faceText, palette.face, editorTextContrast);
    colours.selectionBackground = palette.highlight;
    colours.selectionText = legibleOn(palette.highlightText, palette.highlight, editorTextContrast);
    // A tint of the window's own background keeps the marked line's text legible; a light tint
    // on a dark background would make every text colour pale.
    colours.playedBackground =
        mixColours(palette.window, amber, isDark(palette.window) ? 0.15 : 0.3);
    colours.playedArrow = legibleOn(amber, palette.face, editorMarkContrast);
    colours.playedArrowFill = colours.playedArrow;
    colours.faultBackground = mixColours(palette.window, red, 0.12);
    colours.faultText = legibleOn(red, colours.faultBackground, editorTextContrast);
    colours.faultMark = legibleOn(red, palette.face, editorMarkContrast);
    colours.faultUnderline = legibleOn(red, palette.window, editorMarkContrast);
    colours.noteBackground = mixColours(palette.window, blue, 0.12);
    colours.noteText = legibleOn(blue, colours.noteBackground, editorTextContrast);
    colours.noteMark = legibleOn(blue, palette.face, editorMarkContrast);
    colours.noteGlyph = legibleOn(white, colours.noteMark, editorTextContrast);
    colours.program[0] = palette.windowText;
    for (std::size_t i = 0; i < colours.program.size(); ++i) {
        const wxColour& wanted = i == 0 ? palette.windowText : lightProgramColours[i];
        colours.program[i] = legibleText(wanted, palette.window, colours.playedBackground);
    }
    colours.caret = colours.program[0];
    return colours;
}
