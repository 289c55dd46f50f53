#include "GoldenSets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GoldenPrograms.h"

namespace golden {

namespace {

namespace fs = std::filesystem;

// A generator the traces play on, and the suffix of its trace files.
struct TraceGenerator {
    const char* suffix;
    GeneratorModel model;
};

// Each model code as zelt-sim answers by default (m1..m4) and as zelt-run's dry run assumes
// for --model N alone (d1..d4).
std::vector<TraceGenerator> traceGenerators() {
    std::vector<TraceGenerator> generators;
    const char* const simNames[] = {"m1", "m2", "m3", "m4"};
    const char* const dryRunNames[] = {"d1", "d2", "d3", "d4"};
    for (int code = 1; code <= 4; ++code)
        generators.push_back({simNames[code - 1], traceModel(code)});
    for (int code = 1; code <= 4; ++code) {
        generators.push_back({dryRunNames[code - 1], dryRunModel(code)});
    }
    return generators;
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<fs::path> filesIn(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        if (!extension.empty() && entry.path().extension() != extension) continue;
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string traceFile(const std::string& set, const std::string& stem, const char* suffix) {
    return set + "/" + stem + "." + suffix + ".trace";
}

// The examples are finite or found endless by the dry run at once: zelt-run's own check limits.
TraceLimits exampleLimits() {
    TraceLimits limits;
    limits.entries = 20000;
    limits.checkRows = 10000000;
    limits.checkIdleJumps = 10000000;
    return limits;
}

TraceLimits statementLimits() {
    TraceLimits limits;
    limits.entries = 1000;
    limits.checkRows = 20000;
    return limits;
}

// Fuzzed inputs are many and some run for ever: short runs.
TraceLimits corpusLimits() {
    TraceLimits limits;
    limits.programMs = 10 * 60 * 1000;
    limits.entries = 300;
    limits.checkRows = 5000;
    limits.checkIdleJumps = 100000;
    return limits;
}

void addOnEveryModel(std::vector<GoldenCase>& cases, const std::string& set,
                     const std::string& stem, const std::string& name, const std::string& program,
                     const TraceLimits& limits) {
    for (const TraceGenerator& generator : traceGenerators()) {
        cases.push_back(
            {traceFile(set, stem, generator.suffix), {name, program, generator.model, limits}});
    }
}

// Each corpus input on one generator, the generators taken in turn.
void addCorpus(std::vector<GoldenCase>& cases, const fs::path& sourceDir, const std::string& kind) {
    const std::string set = "corpus-" + kind;
    const std::vector<TraceGenerator> generators = traceGenerators();
    std::size_t index = 0;
    for (const fs::path& input : filesIn(sourceDir / "tests/fuzz/corpus" / kind, "")) {
        const TraceGenerator& generator = generators[index++ % generators.size()];
        const std::string stem = input.filename().string();
        cases.push_back({traceFile(set, stem, generator.suffix),
                         {"tests/fuzz/corpus/" + kind + "/" + stem, readFile(input),
                          generator.model, corpusLimits()}});
    }
}

}  // namespace

std::vector<std::string> goldenSetNames() {
    return {"examples", "statements", "corpus-check", "corpus-run"};
}

std::vector<GoldenCase> goldenCases(const std::string& sourceDir) {
    const fs::path source(sourceDir);
    std::vector<GoldenCase> cases;
    for (const fs::path& example : filesIn(source / "examples", ".frq")) {
        addOnEveryModel(cases, "examples", example.stem().string(),
                        "examples/" + example.filename().string(), readFile(example),
                        exampleLimits());
    }
    for (const NamedProgram& program : statementPrograms()) {
        addOnEveryModel(cases, "statements", program.name, "statements/" + program.name,
                        program.text, statementLimits());
    }
    addCorpus(cases, source, "check");
    addCorpus(cases, source, "run");
    return cases;
}

}  // namespace golden
