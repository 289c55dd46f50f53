#pragma once
#include <wx/colour.h>

#include <array>

#include "look/SystemPalette.h"
#include "language/ProgramLexer.h"

// The program editor's colours in a desktop theme: the theme's own for text, background,
// margins and selection, and the program's colours made legible on that background and on the
// marked line, so that a dark or high-contrast theme reads as well as a light one.
struct EditorColours {
    wxColour background;
    wxColour marginText;
    wxColour marginBackground;
    wxColour caret;
    wxColour selectionText;
    wxColour selectionBackground;
    wxColour playedBackground;  // the line being played
    wxColour playedArrow;
    wxColour playedArrowFill;
    wxColour faultText;  // the fault's text below its line
    wxColour faultBackground;
    wxColour faultMark;       // the sign in the margin
    wxColour faultUnderline;  // the squiggle under the faulty line
    wxColour noteText;        // a note about the line below the line it names
    wxColour noteBackground;
    wxColour noteMark;                // the information sign in the margin: its disc
    wxColour noteGlyph;               // and the letter on it
    std::array<wxColour, 6> program;  // by ProgramStyle; `plain` is the theme's text colour

    const wxColour& of(ProgramStyle style) const { return program[static_cast<int>(style)]; }
};

// Contrast every text colour keeps against the backgrounds it is drawn on.
constexpr double editorTextContrast = 4.5;
// Contrast of the margin's marks against the margin.
constexpr double editorMarkContrast = 3.0;
// How far (colourDistance) the played line's background lies from a selection's, so that the
// one is not taken for the other.
constexpr double distinctColours = 80.0;

EditorColours editorColours(const SystemPalette& palette);
