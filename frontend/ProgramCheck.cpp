#include "ProgramCheck.h"

#include "DevIO.h"
#include "FGen.h"
#include "UI.h"

ProgramCheckResult checkProgramText(const std::string& utf8) {
    // A link without a port: the engine's identification fails at once and nothing is sent.
    DevIO noPort;
    noPort.setTraceStream(nullptr);
    UI nowhere;  // without a target the adapter shows nothing
    FGen engine(&noPort, utf8.c_str(), &nowhere);
    ProgramCheckResult result;
    result.ok = engine.checkProgram(&result.report, nullptr, nullptr);
    if (!result.ok) result.fault = parseFaultReport(result.report);
    return result;
}
