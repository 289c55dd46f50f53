#pragma once
#include <wx/colour.h>

#include <vector>

// The information sign the editor's margin shows beside a note: a disc with a small "i" on it,
// as RGBA pixels (four bytes a pixel, rows top to bottom) of a square `size` pixels wide. The
// disc's edge is smoothed through its alpha.
std::vector<unsigned char> noteSymbolPixels(int size, const wxColour& disc, const wxColour& glyph);
