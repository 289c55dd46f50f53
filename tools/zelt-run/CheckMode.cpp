#include "CheckMode.h"

#include <memory>

#include "DevIO.h"
#include "ExitStatus.h"
#include "FGen.h"
#include "UI.h"

std::string durationText(int millis) {
    const int seconds = millis / 1000;
    char text[40];
    std::snprintf(text, sizeof text, "%dh%dm%ds", seconds / 3600, seconds % 3600 / 60,
                  seconds % 60);
    return text;
}

int checkOnly(const std::string& program, bool quiet, std::FILE* out, std::FILE* err) {
    // A link without a port name: the engine's identification fails at once and sends nothing.
    DevIO noPort;
    noPort.setTraceStream(nullptr);
    UI nowhere;  // without a target the adapter shows nothing
    std::unique_ptr<FGen> engine = std::make_unique<FGen>(&noPort, program, &nowhere);

    std::string report;
    int totalMs = 0;
    bool hasEstimate = false;
    if (!engine->checkProgram(&report, &totalMs, &hasEstimate)) {
        std::fprintf(err, "%s\n", report.c_str());
        return exit_status::programError;
    }
    if (!quiet) {
        if (hasEstimate) {
            std::fprintf(out, "ok, estimated time %s\n", durationText(totalMs).c_str());
        } else {
            std::fprintf(out, "ok, no time estimate\n");
        }
    }
    return exit_status::ok;
}
