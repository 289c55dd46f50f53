#include "TimelineExport.h"

#include <wx/filename.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "AtomicFile.h"
#include "TimelineDrawing.h"
#include "TimelinePlot.h"
#include "TimelineSvg.h"

namespace {

// The SVG text as zelt-run writes it, gathered in memory so that the file is replaced whole.
bool encodeSvg(const TimelinePlot& plot, std::string& svg) {
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* memory = open_memstream(&text, &length);
    if (memory == nullptr) return false;
    const bool written = writeTimelineSvg(plot, memory);
    const bool closed = std::fclose(memory) == 0;
    if (written && closed) svg.assign(text, length);
    std::free(text);
    return written && closed;
}

}  // namespace

wxString withPictureExtension(const wxString& path) {
    return wxFileName(path).HasExt() ? path : path + ".svg";
}

bool exportTimeline(const DryRunResult& result, const wxString& path, wxString& problem) {
    const TimelinePlot plot = plotTimeline(result);
    std::string bytes;
    const bool png = wxFileName(path).GetExt().Lower() == "png";
    if (!(png ? encodeTimelinePng(plot, bytes) : encodeSvg(plot, bytes))) {
        problem = "the picture could not be made";
        return false;
    }
    std::string reason;
    if (replaceFile(std::string(path.fn_str()), bytes, reason)) return true;
    problem = wxString::FromUTF8(reason);
    return false;
}
