/*
 * Turns a dry run's result into a picture file: the plot is laid out at the files' fixed size,
 * encoded wholly in memory, then handed to replaceFile, so a failed encoding never touches the
 * file.
 */
#include "timelineview/TimelineExport.h"

#include <wx/filename.h>

#include <string>

#include "files/AtomicFile.h"
#include "timeline/TimelinePlot.h"
#include "timeline/TimelineSvg.h"
#include "timelineview/TimelineDrawing.h"

// "demo" becomes "demo.svg"; "demo.png" stays.
wxString withPictureExtension(const wxString& path) {
    return wxFileName(path).HasExt() ? path : path + ".svg";
}

wxString pictureNameFor(const wxString& programFile) {
    const wxString name = wxFileName(programFile).GetName();
    return name.empty() ? wxString("timeline.svg") : name + "-timeline.svg";
}

bool exportTimeline(const DryRunResult& result, const TimelineView& view, const wxString& path,
                    wxString& problem) {
    // Only the stretch is taken over from `view`; its textPx is left at the default.
    const TimelinePlot plot = plotTimeline(result, timelineFileWidth, timelineFileHeight,
                                           TimelineView{view.fromMs, view.toMs});
    std::string bytes;
    const bool png = wxFileName(path).GetExt().Lower() == "png";
    if (!(png ? encodeTimelinePng(plot, bytes) : timelineSvgText(plot, bytes))) {
        problem = "the picture could not be made";
        return false;
    }
    std::string reason;
    if (replaceFile(std::string(path.fn_str()), bytes, reason)) return true;
    problem = wxString::FromUTF8(reason);
    return false;
}
