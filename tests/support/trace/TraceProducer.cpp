#include "TraceProducer.h"

#include <sstream>

namespace golden {

namespace {

constexpr const char* kFormatLine = "zelt golden trace 1";

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type from = 0;
    for (;;) {
        const std::string::size_type at = text.find('\n', from);
        if (at == std::string::npos) {
            lines.push_back(text.substr(from));
            return lines;
        }
        lines.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

void addOutput(std::ostringstream& trace, const char* stream, const std::string& text) {
    if (text.empty()) return;
    for (const std::string& line : splitLines(text)) {
        trace << "check " << stream << " | " << escaped(line, false) << "\n";
    }
}

bool startsWith(const std::string& text, const std::string& head) {
    return text.compare(0, head.size(), head) == 0;
}

}  // namespace

GeneratorModel traceModel(int code) {
    GeneratorModel model;
    model.model = code;
    model.crystal = 1;
    model.clock = 0;
    return model;
}

TraceLimits shortRunLimits() {
    TraceLimits limits;
    limits.programMs = 10 * 60 * 1000;
    limits.entries = 300;
    limits.checkRows = 5000;
    limits.checkIdleJumps = 100000;
    return limits;
}

GeneratorModel dryRunModel(int code) {
    GeneratorModel model;
    model.model = code;
    model.crystal = 0;
    model.clock = 2;
    return model;
}

std::vector<GeneratorModel> traceGenerators() {
    std::vector<GeneratorModel> all;
    for (int code = 1; code <= 4; ++code) all.push_back(traceModel(code));
    for (int code = 1; code <= 4; ++code) all.push_back(dryRunModel(code));
    return all;
}

std::string traceText(const TraceProducer& engine, const TraceInput& input) {
    const TraceLimits& limits = input.limits;
    const std::vector<std::string> programLines = splitLines(input.program);
    std::ostringstream trace;
    trace << kFormatLine << "\n";
    trace << "name " << escaped(input.name, false) << "\n";
    trace << "model " << input.model.model << " crystal " << input.model.crystal << " clock "
          << input.model.clock << " (" << input.model.name() << ")\n";
    trace << "limits program_ms " << limits.programMs << " entries " << limits.entries << " rests "
          << limits.restsWithoutTime << " check_rows " << limits.checkRows << " check_idle_jumps "
          << limits.checkIdleJumps << "\n";
    trace << "program " << programLines.size() << " lines\n";
    for (const std::string& line : programLines) trace << "| " << escaped(line, false) << "\n";

    const CheckOutput check = engine.check(input.program, input.model, limits);
    trace << "check exit " << check.exitStatus << "\n";
    addOutput(trace, "out", check.out);
    addOutput(trace, "err", check.err);

    TraceRecorder recorder(input.model, limits);
    engine.play(input.program, recorder);
    trace << "run\n";
    for (const std::string& line : recorder.lines()) trace << line << "\n";
    return trace.str();
}

bool parseTraceInput(const std::string& text, TraceInput* input, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    auto fail = [error](const std::string& why) {
        *error = why;
        return false;
    };
    if (!std::getline(lines, line) || line != kFormatLine) return fail("not a golden trace");
    if (!std::getline(lines, line) || !startsWith(line, "name ")) return fail("no name line");
    input->name = unescaped(line.substr(5));
    if (!std::getline(lines, line)) return fail("no model line");
    std::string word;
    std::istringstream model(line);
    model >> word >> input->model.model >> word >> input->model.crystal >> word >>
        input->model.clock;
    if (!model || word != "clock") return fail("bad model line: " + line);
    if (!std::getline(lines, line)) return fail("no limits line");
    std::istringstream limits(line);
    TraceLimits& l = input->limits;
    limits >> word >> word >> l.programMs >> word >> l.entries >> word >> l.restsWithoutTime >>
        word >> l.checkRows >> word >> l.checkIdleJumps;
    if (!limits || word != "check_idle_jumps") return fail("bad limits line: " + line);
    std::size_t count = 0;
    if (!std::getline(lines, line) || std::sscanf(line.c_str(), "program %zu lines", &count) != 1)
        return fail("no program line");
    input->program.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::getline(lines, line) || !startsWith(line, "| "))
            return fail("program cut short at line " + std::to_string(i + 1));
        if (i > 0) input->program += '\n';
        input->program += unescaped(line.substr(2));
    }
    return true;
}

std::string firstDifference(const std::string& expected, const std::string& actual) {
    const std::vector<std::string> want = splitLines(expected);
    const std::vector<std::string> got = splitLines(actual);
    for (std::size_t i = 0; i < want.size() || i < got.size(); ++i) {
        const std::string* w = i < want.size() ? &want[i] : nullptr;
        const std::string* g = i < got.size() ? &got[i] : nullptr;
        if (w != nullptr && g != nullptr && *w == *g) continue;
        std::ostringstream why;
        why << "first difference at trace line " << i + 1 << "\n";
        if (i > 0) why << "  after:    " << want[i - 1] << "\n";
        why << "  expected: " << (w != nullptr ? *w : "(end of trace)") << "\n";
        why << "  actual:   " << (g != nullptr ? *g : "(end of trace)") << "\n";
        return why.str();
    }
    return "";
}

std::string replayDifference(const TraceProducer& engine, const std::string& recorded) {
    TraceInput input;
    std::string error;
    if (!parseTraceInput(recorded, &input, &error)) return "unreadable trace: " + error + "\n";
    return firstDifference(recorded, traceText(engine, input));
}

}  // namespace golden
