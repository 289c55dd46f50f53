#include "language/ErrorReport.h"

#include "language/Program.h"

namespace {
constexpr std::size_t kReportLimit = 254;
const std::string kHead = "ERROR: ";
}  // namespace

std::string errorReport(const std::string& fault, std::uint32_t line, const Program& program) {
    const std::string where = "\nnear line " + std::to_string(line + 1u) + ":\n   ";
    const std::size_t faultRoom = kReportLimit - kHead.size() - where.size();
    std::string report = kHead + fault.substr(0, faultRoom) + where;
    if (line < program.lineCount()) report += program.lineText(line);
    if (report.size() > kReportLimit) report.resize(kReportLimit);
    return report;
}
