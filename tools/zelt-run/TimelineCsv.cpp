#include "TimelineCsv.h"

#include <string>

#include "timeline/TimelineText.h"

namespace {

std::string waveText(const TimelineRow& row) {
    if (row.channel != 0) return "";  // channel B has no wave shape
    if (row.settings.wave == 0) return "sine";
    if (row.settings.wave == 1) return "square";
    return std::to_string(row.settings.wave);
}

std::string dutyText(double percent) {
    if (percent < 0) return "";  // the byte that holds the channel steady
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", percent);
    return text;
}

void writeRow(const TimelineRow& row, const GeneratorModel& model, std::FILE* out) {
    std::fprintf(out, "%lld,%lld,%u,%s,%c,%s,%s,%s,%u,%s\n", static_cast<long long>(row.startMs),
                 static_cast<long long>(row.lengthMs), static_cast<unsigned>(row.line),
                 rowKindName(row.kind), row.channel == 0 ? 'A' : 'B',
                 hzText(rowFrequencyHz(row, model)).c_str(),
                 dutyText(rowDutyPercent(row, model)).c_str(), waveText(row).c_str(),
                 static_cast<unsigned>(row.settings.offset),
                 hzText(rowBackgroundHz(row, model)).c_str());
}

// A row that stands for no step: only its start, its length and its kind.
void writeSummaryRow(std::int64_t startMs, std::int64_t lengthMs, const char* kind,
                     std::FILE* out) {
    std::fprintf(out, "%lld,%lld,,%s,,,,,,\n", static_cast<long long>(startMs),
                 static_cast<long long>(lengthMs), kind);
}

}  // namespace

void writeTimelineCsv(const DryRunResult& result, std::FILE* out) {
    std::fputs(
        "start_ms,length_ms,line,kind,channel,frequency_hz,duty_percent,wave,offset_byte,"
        "background_hz\n",
        out);
    std::int64_t endMs = 0;
    for (const TimelineRow& row : result.rows) {
        writeRow(row, result.model, out);
        endMs = row.startMs + row.lengthMs;
    }
    if (result.droppedRows() > 0) {
        writeSummaryRow(endMs, result.droppedMs(), "more", out);
        endMs += result.droppedMs();
    }
    if (result.ending == DryRunResult::Ending::endless) writeSummaryRow(endMs, 0, "endless", out);
    if (result.ending == DryRunResult::Ending::cut) writeSummaryRow(endMs, 0, "cut", out);
}
