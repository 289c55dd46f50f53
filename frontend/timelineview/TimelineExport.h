#pragma once
#include <wx/string.h>

#include "timeline/DryRun.h"
#include "timeline/TimelinePlot.h"

// Writes the picture of a dry run to `path`: a PNG file when the name ends in ".png" (in any
// case), otherwise an SVG file, the one zelt-run's --plot writes; of the stretch of time `view`
// names (its textPx is the files' own). False, with the system's reason in `problem`, when the
// file could not be written.
bool exportTimeline(const DryRunResult& result, const TimelineView& view, const wxString& path,
                    wxString& problem);
// The name a picture of the program in `programFile` is offered under: "demo-timeline.svg" for
// "demo.frq", "timeline.svg" for a program without a file.
wxString pictureNameFor(const wxString& programFile);
// `path` with ".svg" added when its name has no extension.
wxString withPictureExtension(const wxString& path);
