#pragma once
#include <wx/string.h>

#include "timeline/DryRun.h"

// Writes the picture of a dry run to `path`: a PNG file when the name ends in ".png" (in any
// case), otherwise an SVG file, the one zelt-run's --plot writes. False, with the system's
// reason in `problem`, when the file could not be written.
bool exportTimeline(const DryRunResult& result, const wxString& path, wxString& problem);
// `path` with ".svg" added when its name has no extension.
wxString withPictureExtension(const wxString& path);
