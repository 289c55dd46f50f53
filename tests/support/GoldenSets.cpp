#include "GoldenSets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GoldenPrograms.h"

namespace golden {

namespace {

namespace fs = std::filesystem;

// A generator the traces play on, and the suffix of its trace files: m1..m4 for model codes
// 1 to 4 as zelt-sim answers by default, d1..d4 as zelt-run's dry run assumes them for
// --model N alone.
struct TraceGenerator {
    std::string suffix;
    GeneratorModel model;
};

std::vector<TraceGenerator> namedGenerators() {
    std::vector<TraceGenerator> named;
    for (const GeneratorModel& model : traceGenerators()) {
        const char* kind = model.crystal == traceModel(model.model).crystal ? "m" : "d";
        named.push_back({kind + std::to_string(model.model), model});
    }
    return named;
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

std::string traceFile(const std::string& set, const std::string& stem, const std::string& suffix) {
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
    return shortRunLimits();
}

void addOnEveryModel(std::vector<GoldenCase>& cases, const std::string& set,
                     const std::string& stem, const std::string& name, const std::string& program,
                     const TraceLimits& limits) {
    for (const TraceGenerator& generator : namedGenerators()) {
        cases.push_back(
            {traceFile(set, stem, generator.suffix), {name, program, generator.model, limits}});
    }
}

// Each corpus input on one generator, the generators taken in turn.
void addCorpus(std::vector<GoldenCase>& cases, const fs::path& sourceDir, const std::string& kind) {
    const std::string set = "corpus-" + kind;
    const std::vector<TraceGenerator> generators = namedGenerators();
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
