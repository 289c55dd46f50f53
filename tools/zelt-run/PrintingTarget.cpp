#include "PrintingTarget.h"

namespace {

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

void PrintingTarget::setLabel(Label which, const std::string& text) {
    if (which == Label::errorText) {
        // The start of every run blanks the error page; only a real report is worth a line.
        if (isBlank(text)) return;
        errorReported = true;
        std::fprintf(err, "%s\n", text.c_str());
        std::fflush(err);
        return;
    }
    if (quiet) return;
    std::fprintf(out, "%s\n", text.c_str());
    std::fflush(out);
}
