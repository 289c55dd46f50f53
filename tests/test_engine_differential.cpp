// Random programs played twice: by the dry run (a generator that only records, a clock that
// passes at once) and for real through the link on virtual time, its bytes read back by the
// simulated generator's own decoder. The dry run must predict the real run: the same commands
// in the same order, the same error report. For a longer session: ZELT_DIFF_SERIES=N
// ZELT_DIFF_PROGRAMS=M.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramGenerator.h"
#include "SimCommandLetter.h"
#include "SimProtocol.h"
#include "StatementTestKit.h"
#include "ToolkitInit.h"
#include "TraceProducers.h"
#include "timeline/DryRun.h"

namespace {

constexpr std::uint64_t kDefaultSeries = 17;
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

std::vector<RandomCase> randomCases(std::uint64_t series, long count) {
    golden::ProgramGenerator generator(series);
    const std::vector<GeneratorModel> models = golden::traceGenerators();
    std::vector<RandomCase> cases;
    for (long i = 0; i < count; ++i) {
        const GeneratorModel& model = models[static_cast<std::size_t>(i) % models.size()];
        cases.push_back(
            {{"random program " + std::to_string(i) + " of series " + std::to_string(series),
              generator.program(), model, golden::shortRunLimits()},
             i});
    }
    return cases;
}

// What a real run wrote and reported, read from its recorded entries.
struct RealRun {
    sim::Bytes written;
    std::string report;  // the last text of the error label
    bool cut = false;    // the trace ended in a loop without waits: nothing later was recorded
};

RealRun playForReal(const std::string& program, const GeneratorModel& model,
                    const golden::TraceLimits& limits) {
    golden::TraceRecorder recorder(model, limits);
    golden::referenceEngine().play(program, recorder);
    RealRun real;
    const std::string errorLabel = "label errorText \"";
    for (const std::string& entry : recorder.lines()) {
        std::istringstream fields(entry);
        std::string time;
        std::string what;
        fields >> time >> what;
        std::string rest;
        std::getline(fields >> std::ws, rest);
        if (what == "cut:") real.cut = true;
        if (what == "write") {
            sim::Bytes bytes;
            if (sim::parseHex(rest, &bytes))
                real.written.insert(real.written.end(), bytes.begin(), bytes.end());
        } else if (entry.find(errorLabel) != std::string::npos) {
            const std::size_t begin = entry.find(errorLabel) + errorLabel.size();
            real.report = golden::unescaped(entry.substr(begin, entry.size() - begin - 1));
        }
    }
    return real;
}

std::string commandText(char letter, std::uint32_t value) {
    return std::string(1, letter) + " " + std::to_string(value);
}

// "" when the real run did what the dry run predicted; else the first difference.
std::string differenceFromDryRun(const golden::TraceInput& input) {
    golden::TraceLimits limits = input.limits;
    limits.entries = 1000000;
    DryRunLimits bounds;
    // The dry run stops well before the real run is stopped, so that all it played was played.
    bounds.maxMs = limits.programMs / 2;
    const DryRunResult dry = dryRun(input.program, input.model, bounds);
    const RealRun real = playForReal(input.program, input.model, limits);
    if (dry.ending == DryRunResult::Ending::fault) {
        // A loop without time is refused before a run starts, by whoever starts it.
        if (dry.loopWithoutTimeLine != 0) return "";
        // Met only after the time the real run was stopped at.
        if (dry.totalMs >= bounds.maxMs) return "";
        return dry.report == real.report
                   ? ""
                   : "report: dry run \"" + dry.report + "\", real run \"" + real.report + "\"";
    }
    // Jumps in which no time passes: the real run never gets past them to rest the generator.
    if (dry.cutBy == DryRunResult::Limit::jumps) return "";
    const bool whole = dry.ending == DryRunResult::Ending::finished;
    if (!real.report.empty() && real.report != " ") {
        // A run the dry run played only in part may meet a fault beyond that part, or one that
        // the start check finds by looking further.
        return whole ? "the real run reported \"" + real.report + "\"" : "";
    }
    const sim::Model m{input.model.model, input.model.crystal, input.model.clock};
    const sim::Bytes sent = sim::afterLastIdentification(real.written);
    const sim::Bytes start = kit::startSequence(m);
    if (real.cut && !std::equal(start.begin(), start.end(), sent.begin(), sent.end()))
        return "the real run did not start: " + sim::hex(sent);
    const std::vector<sim::Command> received =
        real.cut ? sim::decodeAll(
                       sim::Bytes(sent.begin() + static_cast<long>(start.size()), sent.end()), m)
                 : sim::decodeAll(kit::programPart(sent, m), m);
    // A dry run cut short plays its last step to the end: its commands are compared up to the
    // cut, all of which the real run, stopped later, sent too.
    std::size_t predicted = dry.commands.size();
    if (!whole) {
        predicted = 0;
        while (predicted < dry.commands.size() &&
               dry.commands[predicted].atUs < bounds.maxMs * 1000)
            ++predicted;
    }
    if (real.cut) {
        predicted = std::min(predicted, received.size());
    } else if (whole && dry.commands.size() < bounds.keptCommands ? received.size() != predicted
                                                                  : received.size() < predicted) {
        return "commands: dry run " + std::to_string(predicted) + ", real run " +
               std::to_string(received.size());
    }
    for (std::size_t i = 0; i < predicted; ++i) {
        const std::string expected = commandText(dry.commands[i].letter, dry.commands[i].value);
        const std::string sent = commandText(simCommandLetter(received[i].kind), received[i].value);
        if (expected != sent)
            return "command " + std::to_string(i) + ": dry run " + expected + ", real run " + sent;
    }
    return "";
}

TEST(EngineDifferential, RandomProgramsPlayWhatTheDryRunPredicts) {
    ensureToolkit();
    const auto series =
        static_cast<std::uint64_t>(fromEnvironment("ZELT_DIFF_SERIES", kDefaultSeries));
    const long count = fromEnvironment("ZELT_DIFF_PROGRAMS", kDefaultPrograms);
    int differing = 0;
    for (const RandomCase& c : randomCases(series, count)) {
        const std::string difference = differenceFromDryRun(c.input);
        if (difference.empty()) continue;
        if (++differing <= kReportedDifferences) {
            ADD_FAILURE() << c.input.name << " on model " << c.input.model.model << ", crystal "
                          << c.input.model.crystal << ", clock " << c.input.model.clock << ":\n"
                          << golden::escaped(c.input.program, false) << "\n"
                          << difference;
        }
    }
    EXPECT_EQ(differing, 0) << "programs whose real run differs from their dry run, of " << count
                            << " (series " << series << ")";
}

// What the random programs reach, read from their traces: without it a differential run
// could pass on programs that all fail at their first line.
TEST(ProgramGenerator, ReachesEveryStatementAndEveryWayARunEnds) {
    ensureToolkit();
    std::map<std::string, int> endings;
    std::set<std::string> words;
    for (const RandomCase& c : randomCases(kDefaultSeries, kDefaultPrograms)) {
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

TEST(ProgramGenerator, GivesTheSameProgramsForTheSameSeries) {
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
