#pragma once
#include <wx/bitmap.h>

// The 16 x 16 monochrome tool pictures, compiled in from their X bitmap data.
namespace ToolBarPictures {
wxBitmap play();
wxBitmap resume();  // play from where the last run ended
wxBitmap stop();
wxBitmap pause();
wxBitmap fwdStep();
}  // namespace ToolBarPictures
