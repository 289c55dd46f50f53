#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "FGen.h"

namespace {

// The whole report, head and line text, never holds more characters than this.
constexpr std::size_t kReportLimit = 254;

}  // namespace

FGen::FGen(DevIO* i_dio, const std::string& i_prog, UI* igdi, Clock* inClock)
    : FGen(i_dio, static_cast<const char*>(nullptr), igdi, inClock) {
    copyText(i_prog.data(), i_prog.size());
}

void FGen::copyText(const char* text, std::size_t length) {
    std::free(prog);
    nulLine = -1;
    source.assign(text, length);
    prog = static_cast<char*>(std::malloc(length + 2));
    if (prog == nullptr) return;
    std::memcpy(prog, text, length);
    prog[length] = '\0';
    const char* nul = static_cast<const char*>(std::memchr(prog, '\0', length));
    if (nul != nullptr) nulLine = std::count(static_cast<const char*>(prog), nul, '\n');
}

char* FGen::toLowerCase(char* str) {
    // Only A to Z change, whatever the process locale is.
    for (char* p = str; *p != '\0'; ++p) {
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    }
    return str;
}

void FGen::prepareText() {
    if (prog != nullptr) toLowerCase(prog);
    splitTokens();
    stripComments();
}

void FGen::splitTokens() {
    lines = 0;
    tooManyLines = false;
    if (prog == nullptr) return;
    // One entry more than the lines a program may have: the empty line after a final break.
    progToken = new (std::nothrow) char*[maxLines + 1];
    if (progToken == nullptr) return;

    progToken[lines++] = prog;
    for (;;) {
        char* lineFeed = std::strchr(progToken[lines - 1], '\n');
        if (lineFeed == nullptr) return;
        char* next = lineFeed + 1;
        if (*next == '\r') ++next;
        if (lines == maxLines && *next != '\0') {
            // A cut program would play something other than what was written.
            tooManyLines = true;
            return;
        }
        *lineFeed = '\0';
        progToken[lines++] = next;
    }
}

void FGen::stripComments() {
    for (std::uint32_t i = 0; i < lines; ++i) {
        char* hash = std::strchr(progToken[i], '#');
        if (hash != nullptr) *hash = '\0';
    }
}

bool FGen::textAccepted() {
    if (tooManyLines) {
        lc = lines;
        syntaxError("program:more than 10000 lines");
        return false;
    }
    if (nulLine < 0) return true;
    // Read up to the NUL, the program would lose the lines after it without a word.
    lc = static_cast<std::uint32_t>(nulLine);
    syntaxError("program:NUL character");
    return false;
}

void FGen::syntaxError(const char* str) {
    char where[64];
    std::snprintf(where, sizeof where, "\nnear line %u:\n   ", lc + 1);
    const std::size_t prefixLength = std::strlen("ERROR: ");
    const std::size_t whereLength = std::strlen(where);

    // An overlong fault text is cut so that the line number stays in the report.
    std::size_t faultLength = std::strlen(str);
    const std::size_t faultRoom = kReportLimit - prefixLength - whereLength;
    if (faultLength > faultRoom) faultLength = faultRoom;

    char report[kReportLimit + 5];
    int length = std::snprintf(report, sizeof report, "ERROR: %.*s%s",
                               static_cast<int>(faultLength), str, where);
    if (progToken != nullptr && lc < lines) {
        const std::size_t room = kReportLimit - static_cast<std::size_t>(length);
        std::snprintf(report + length, room + 1, "%s", progToken[lc]);
    }
    if (observer != nullptr) observer->faultReported(report);
    gdi->syntaxError(report);
}
