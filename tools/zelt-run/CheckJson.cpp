/*
 * Writes one program's findings as a single JSON object, without a line break at the end. The
 * small helpers return finished JSON text, which checkJsonLine nests and joins in a fixed order.
 */
#include "CheckJson.h"

#include "JsonText.h"

namespace {

// `value` goes in as it is, so text must pass through jsonString first.
std::string field(const char* name, const std::string& value) {
    return std::string("\"") + name + "\":" + value;
}

// Line and column numbers start at 1, so 0 stands for none and becomes null.
std::string count(std::uint32_t value) {
    return value != 0 ? std::to_string(value) : "null";
}

const char* endingName(DryRunResult::Ending ending) {
    switch (ending) {
        case DryRunResult::Ending::finished:
            return "finished";
        case DryRunResult::Ending::endless:
            return "endless";
        case DryRunResult::Ending::cut:
            return "cut";
        case DryRunResult::Ending::fault:
            return "fault";
    }
    // Reached only by a value outside the enumerators.
    return "fault";
}

// checkProgramText adds 1 to the column even when there is no line, so the line decides whether
// the column is null.
std::string faultObject(const CheckFault& fault) {
    return "{" + field("line", count(fault.line)) + "," +
           field("column", count(fault.line != 0 ? fault.column : 0)) + "," +
           field("text", jsonString(fault.text)) + "," + field("source", jsonString(fault.source)) +
           "}";
}

std::string noteObject(const CheckNote& note) {
    return "{" + field("line", count(note.line)) + "," + field("text", jsonString(note.text)) + "}";
}

template <typename Item, typename Write>
std::string array(const std::vector<Item>& items, Write write) {
    std::string text = "[";
    // The text is just "[" before the first item, so a size above 1 means that a comma is due. No
    // items give "[]".
    for (const Item& item : items) text += (text.size() > 1 ? "," : "") + write(item);
    return text + "]";
}

std::string limitsObject(const GeneratorModel& model) {
    return "{" + field("model", std::to_string(model.model)) + "," +
           field("name", jsonString(model.name())) + "," +
           field("crystal", std::to_string(model.crystal)) + "," +
           field("clock", std::to_string(model.clock)) + "," +
           field("max_hz_a", jsonNumber(model.limitA())) + "," +
           field("max_hz_b", jsonNumber(model.limitB())) + "}";
}

}  // namespace

std::string checkJsonLine(const CheckFindings& findings) {
    const DryRunResult& result = findings.result;
    // Only a program that ran to its end has an exact duration; an estimate is written only when
    // there is no fault. Otherwise the keys stay, with null.
    const bool finished = result.ending == DryRunResult::Ending::finished;
    const bool estimated = result.hasEstimate && findings.ok();
    return "{" + field("file", jsonString(findings.file)) + "," +
           field("ok", findings.ok() ? "true" : "false") + "," +
           field("ending", jsonString(endingName(result.ending))) + "," +
           field("exact_ms", finished ? std::to_string(result.totalMs) : "null") + "," +
           field("estimate_ms", estimated ? std::to_string(result.estimateMs) : "null") + "," +
           field("faults", array(findings.faults, faultObject)) + "," +
           field("notes", array(findings.notes, noteObject)) + "," +
           field("limits", limitsObject(result.model)) + "}";
}
