// Random programs through the reference engine and the candidate engine (registered in
// tests/support/trace/TraceProducers.cpp): their traces must be identical, byte for byte, time
// for time, text for text. While both are the same engine this checks that a run is
// reproducible. For a longer session: ZELT_DIFF_SEED=N ZELT_DIFF_PROGRAMS=M.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramGenerator.h"
#include "ToolkitInit.h"
#include "TraceProducers.h"

namespace {

constexpr std::uint64_t kDefaultSeed = 17;
constexpr long kDefaultPrograms = 400;
constexpr int kReportedDifferences = 5;

long fromEnvironment(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::strtol(value, nullptr, 10) : fallback;
}

struct RandomCase {
    golden::TraceInput input;
    long index;
};

std::vector<RandomCase> randomCases(std::uint64_t seed, long count) {
    golden::ProgramGenerator generator(seed);
    const std::vector<GeneratorModel> models = golden::traceGenerators();
    std::vector<RandomCase> cases;
    for (long i = 0; i < count; ++i) {
        const GeneratorModel& model = models[static_cast<std::size_t>(i) % models.size()];
        cases.push_back(
            {{"random program " + std::to_string(i) + " of seed " + std::to_string(seed),
              generator.program(), model, golden::shortRunLimits()},
             i});
    }
    return cases;
}

TEST(EngineDifferential, RandomProgramsGiveIdenticalTraces) {
    ensureToolkit();
    const auto seed = static_cast<std::uint64_t>(fromEnvironment("ZELT_DIFF_SEED", kDefaultSeed));
    const long count = fromEnvironment("ZELT_DIFF_PROGRAMS", kDefaultPrograms);
    const golden::TraceProducer& reference = golden::referenceEngine();
    const golden::TraceProducer& candidate = golden::candidateEngine();
    int differing = 0;
    for (const RandomCase& c : randomCases(seed, count)) {
        const std::string expected = golden::traceText(reference, c.input);
        const std::string actual = golden::traceText(candidate, c.input);
        if (expected == actual) continue;
        if (++differing <= kReportedDifferences) {
            ADD_FAILURE() << c.input.name << " on model " << c.input.model.model << ", crystal "
                          << c.input.model.crystal << ", clock " << c.input.model.clock << " ("
                          << reference.name() << " against " << candidate.name() << "):\n"
                          << golden::escaped(c.input.program, false) << "\n"
                          << golden::firstDifference(expected, actual);
        }
    }
    EXPECT_EQ(differing, 0) << "programs whose traces differ, of " << count << " (seed " << seed
                            << ")";
}

// What the random programs reach, read from their traces: without it a differential run
// could pass on programs that all fail at their first line.
TEST(ProgramGenerator, ReachesEveryStatementAndEveryWayARunEnds) {
    ensureToolkit();
    std::map<std::string, int> endings;
    std::set<std::string> words;
    for (const RandomCase& c : randomCases(kDefaultSeed, kDefaultPrograms)) {
        std::istringstream lines(c.input.program);
        for (std::string line, word; std::getline(lines, line);) {
            std::istringstream tokens(line);
            while (tokens >> word) words.insert(word);
        }
        const std::string trace = golden::traceText(golden::referenceEngine(), c.input);
        const bool reported = trace.find("label errorText \"ERROR") != std::string::npos;
        const bool played = trace.find("Status          : running\"") != std::string::npos;
        if (reported && played) {
            ++endings["fault while playing"];
        } else if (trace.find("\ncheck exit 1\n") != std::string::npos) {
            ++endings["check fault"];
        } else if (trace.find(" stop: program time limit\n") != std::string::npos) {
            ++endings["stopped at the time limit"];
        } else if (trace.find(" cut: ") != std::string::npos) {
            ++endings["cut"];
        } else {
            ++endings["played to its end"];
        }
    }
    for (const char* ending : {"check fault", "fault while playing", "stopped at the time limit",
                               "cut", "played to its end"}) {
        EXPECT_GE(endings[ending], 5) << ending;
    }
    // A few in every five play to their end: the rest cover faults and endless runs.
    EXPECT_GE(endings["played to its end"], kDefaultPrograms / 5);
    for (const char* statement :
         {"dwell",    "cdwell", "pause",    "print",    "exit",      "program", "wave",   "duty",
          "__duty",   "vduty",  "pulse",    "backfreq", "vbackfreq", "vgate",   "vpulse", "offset",
          "__offset", "fuzz",   "converge", "sweep",    "repeat",    "end",     "label",  "goto"}) {
        EXPECT_EQ(words.count(statement), 1u) << statement;
    }
}

TEST(ProgramGenerator, GivesTheSameProgramsForTheSameSeed) {
    golden::ProgramGenerator first(5);
    golden::ProgramGenerator again(5);
    golden::ProgramGenerator other(6);
    int differentFromOther = 0;
    for (int i = 0; i < 50; ++i) {
        const std::string program = first.program();
        EXPECT_EQ(again.program(), program) << "program " << i;
        if (other.program() != program) ++differentFromOther;
    }
    EXPECT_GT(differentFromOther, 40);
}

}  // namespace
