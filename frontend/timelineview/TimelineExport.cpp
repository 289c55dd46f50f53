#include "timelineview/TimelineExport.h"

#include <wx/filename.h>

#include <string>

#include "timelineview/TimelineDrawing.h"
#include "files/AtomicFile.h"
#include "timeline/TimelinePlot.h"
#include "timeline/TimelineSvg.h"

wxString withPictureExtension(const wxString& path) {
    return wxFileName(path).HasExt() ? path : path + ".svg";
}

bool exportTimeline(const DryRunResult& result, const wxString& path, wxString& problem) {
    const TimelinePlot plot = plotTimeline(result);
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
