#include "PrintingTarget.h"

#include "display/UI.h"

namespace {

// A blank page, or the text of a cleared one.
bool isBlank(const std::string& text) {
    return text == noErrorsText || text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

void PrintingTarget::setLabel(Label which, const std::string& text) {
    if (which == Label::errorText) {
        // The start of every run blanks the error page; only a real report is worth a line.
        if (isBlank(text)) return;
        errorReported = true;
        err.line(text);
        return;
    }
    if (quiet) return;
    // A slow reader may miss intermediate values of a label, never its last one.
    out.line(text, static_cast<int>(which));
}
