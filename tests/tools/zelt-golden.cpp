// Records and replays the golden traces (see tests/support/trace/TraceProducer.h).
//
//   zelt-golden record [GOLDEN_DIR]        records every trace again from the reference engine
//   zelt-golden replay TRACE...            plays each trace's program again and prints the
//                                          first difference
//   zelt-golden trace [--model N] PROGRAM  prints the trace of one program file
//   zelt-golden programs SERIES COUNT DIR  writes COUNT generated programs (the same generator
//                                          as test_engine_differential's) as files, so that
//                                          another build can trace them and this one replay them
#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GoldenSets.h"
#include "ProgramGenerator.h"
#include "ToolkitInit.h"
#include "TraceProducers.h"

namespace {

namespace fs = std::filesystem;

const char kUsage[] =
    "usage: zelt-golden record [GOLDEN_DIR]\n"
    "       zelt-golden replay TRACE...\n"
    "       zelt-golden trace [--model N] PROGRAM\n"
    "       zelt-golden programs SERIES COUNT DIR\n";

// Reads in binary mode so the bytes arrive as stored. A path that cannot be opened gives an empty
// string, just as an empty file does.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

int record(const fs::path& goldenDir) {
    // Old traces go before any new one is written, so a case since renamed or dropped leaves no
    // stale file behind. Other files in a set's folder stay. The folder must exist before the
    // second loop, as ofstream creates none.
    for (const std::string& set : golden::goldenSetNames()) {
        const fs::path folder = goldenDir / set;
        if (fs::is_directory(folder)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                if (entry.path().extension() == ".trace") fs::remove(entry.path());
            }
        }
        fs::create_directories(folder);
    }
    int count = 0;
    for (const golden::GoldenCase& c : golden::goldenCases(ZELT_SOURCE_DIR)) {
        std::ofstream file(goldenDir / c.file, std::ios::binary);
        file << golden::traceText(golden::referenceEngine(), c.input);
        // True after a failed open as well as a failed write. The run stops at the first such
        // case, with the earlier traces already replaced.
        if (!file) {
            std::fprintf(stderr, "zelt-golden: cannot write %s\n", c.file.c_str());
            return 1;
        }
        ++count;
    }
    std::printf("%d traces in %s\n", count, goldenDir.c_str());
    return 0;
}

int replay(int count, char** files) {
    int differing = 0;
    for (int i = 0; i < count; ++i) {
        const std::string recorded = readFile(files[i]);
        const golden::TraceProducer& engine = golden::referenceEngine();
        const std::string difference = golden::replayDifference(engine, recorded);
        // An empty difference means the trace matched. The loop goes on after a mismatch, so one
        // run reports every differing file and the exit status is 1 if there was at least one.
        if (difference.empty()) continue;
        ++differing;
        std::printf("%s (%s): %s", files[i], engine.name().c_str(), difference.c_str());
    }
    return differing == 0 ? 0 : 1;
}

// Takes the arguments shifted by one, so argv[0] is the word "trace", which getopt skips as it
// would a program name. For "trace --model 2 p.frq" argc is 4 and optind ends at 3, the program's
// index.
int trace(int argc, char** argv) {
    int model = 4;
    // The empty entry ends the list for getopt_long; 'm' makes --model and -m the same case.
    const option longs[] = {{"model", required_argument, nullptr, 'm'}, {}};
    optind = 1;
    for (int found; (found = getopt_long(argc, argv, "m:", longs, nullptr)) != -1;) {
        // The test on found comes first because optarg is null after an unknown option. An empty
        // value fails at optarg[0], before optarg[1] is looked at; "12" fails at optarg[1].
        if (found != 'm' || optarg[0] < '1' || optarg[0] > '4' || optarg[1] != '\0') {
            std::fputs(kUsage, stderr);
            return 2;
        }
        model = optarg[0] - '0';
    }
    // Exactly one operand must be left after the options.
    if (optind + 1 != argc) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    golden::TraceInput input{argv[optind], readFile(argv[optind]), golden::traceModel(model), {}};
    std::fputs(golden::traceText(golden::referenceEngine(), input).c_str(), stdout);
    return 0;
}

int writeGeneratedPrograms(const char* series, const char* count, const fs::path& dir) {
    // One generator serves the whole loop, so a file's number is its program's place in the
    // series: a COUNT of 3 writes 0.frq, 1.frq and 2.frq in that order.
    golden::ProgramGenerator generator(std::strtoull(series, nullptr, 10));
    const long total = std::strtol(count, nullptr, 10);
    fs::create_directories(dir);
    for (long i = 0; i < total; ++i) {
        std::ofstream file(dir / (std::to_string(i) + ".frq"), std::ios::binary);
        file << generator.program();
        if (!file) {
            std::fprintf(stderr, "zelt-golden: cannot write in %s\n", dir.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ensureToolkit();
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "record" && argc <= 3) {
        return record(argc == 3 ? fs::path(argv[2]) : fs::path(ZELT_SOURCE_DIR) / "tests/golden");
    }
    if (command == "replay" && argc > 2) return replay(argc - 2, argv + 2);
    // No argument count is checked here because trace() checks its own and prints the usage text
    // itself.
    if (command == "trace") return trace(argc - 1, argv + 1);
    if (command == "programs" && argc == 5)
        return writeGeneratedPrograms(argv[2], argv[3], argv[4]);
    std::fputs(kUsage, stderr);
    return 2;
}
