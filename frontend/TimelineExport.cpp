#include "TimelineExport.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "TimelineDrawing.h"
#include "TimelinePlot.h"
#include "TimelineSvg.h"

namespace {

bool writeSvg(const TimelinePlot& plot, const wxString& path, wxString& problem) {
    std::FILE* file = std::fopen(path.fn_str(), "w");
    if (file == nullptr) {
        problem = wxString::FromUTF8(std::strerror(errno));
        return false;
    }
    bool written = writeTimelineSvg(plot, file);
    const int writeErrno = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        problem = wxString::FromUTF8(std::strerror(errno));
    } else if (!written) {
        problem = wxString::FromUTF8(std::strerror(writeErrno));
    }
    return written;
}

}  // namespace

wxString withPictureExtension(const wxString& path) {
    return wxFileName(path).HasExt() ? path : path + ".svg";
}

bool exportTimeline(const DryRunResult& result, const wxString& path, wxString& problem) {
    const TimelinePlot plot = plotTimeline(result);
    if (wxFileName(path).GetExt().Lower() == "png") return writeTimelinePng(plot, path, problem);
    return writeSvg(plot, path, problem);
}
