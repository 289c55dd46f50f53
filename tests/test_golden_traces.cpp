// The golden traces: every recorded program plays again, on every engine under test, to the
// same bytes at the same times, the same display texts and the same check output.
// Record them again with `zelt-golden record` only when a change of behaviour is intended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GoldenSets.h"
#include "ToolkitInit.h"
#include "TraceProducers.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(ZELT_SOURCE_DIR) / "tests/golden";
constexpr int kReportedDifferences = 10;

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<fs::path> tracesOf(const std::string& set) {
    std::vector<fs::path> files;
    const fs::path folder = kGoldenDir / set;
    if (!fs::is_directory(folder)) return files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".trace") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class GoldenSet : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenSet, PlaysAgainIdentically) {
    ensureToolkit();
    const std::vector<fs::path> files = tracesOf(GetParam());
    ASSERT_FALSE(files.empty()) << "no traces in " << (kGoldenDir / GetParam());
    int differing = 0;
    for (const fs::path& file : files) {
        const std::string recorded = readFile(file);
        const golden::TraceProducer& engine = golden::referenceEngine();
        const std::string difference = golden::replayDifference(engine, recorded);
        if (difference.empty()) continue;
        if (++differing <= kReportedDifferences) {
            ADD_FAILURE() << fs::relative(file, kGoldenDir).string() << " on the " << engine.name()
                          << ": " << difference;
        }
    }
    EXPECT_EQ(differing, 0) << "traces that differ, of " << files.size();
}

INSTANTIATE_TEST_SUITE_P(Sets, GoldenSet, ::testing::ValuesIn(golden::goldenSetNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The examples and the statement programs have all their traces: none went missing, none was
// added without its recording.
TEST(GoldenTraces, HoldEveryExampleAndStatementProgram) {
    std::set<std::string> expected;
    for (const golden::GoldenCase& c : golden::goldenCases(ZELT_SOURCE_DIR)) {
        if (c.file.rfind("examples/", 0) == 0 || c.file.rfind("statements/", 0) == 0) {
            expected.insert(c.file);
        }
    }
    std::set<std::string> recorded;
    for (const char* set : {"examples", "statements"}) {
        for (const fs::path& file : tracesOf(set)) {
            recorded.insert(fs::relative(file, kGoldenDir).generic_string());
        }
    }
    EXPECT_EQ(recorded, expected);
}

TEST(TraceText, EscapesEveryByteAndReadsItBack) {
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    all += ' ';  // a blank at the end of an unquoted text stays visible
    for (bool quoted : {false, true}) {
        const std::string text = golden::escaped(all, quoted);
        EXPECT_EQ(text.find_first_of(std::string("\n\r\t\0", 4)), std::string::npos);
        if (!quoted) {
            EXPECT_NE(text.back(), ' ');
        }
        EXPECT_EQ(golden::unescaped(text), all);
    }
}

// A trace carries its program exactly, line breaks, carriage returns and NUL bytes included.
TEST(TraceText, CarriesItsProgram) {
    ensureToolkit();
    const golden::TraceProducer& engine = golden::referenceEngine();
    for (const std::string& program :
         {std::string(""), std::string("dwell 1\r\n100 \n\n"), std::string("1\0002\n\\x41", 8)}) {
        golden::TraceInput input{"a name", program, golden::traceModel(2), {}};
        input.limits.entries = 50;
        golden::TraceInput read;
        std::string error;
        ASSERT_TRUE(golden::parseTraceInput(golden::traceText(engine, input), &read, &error))
            << error;
        EXPECT_EQ(read.program, program);
        EXPECT_EQ(read.name, "a name");
        EXPECT_EQ(read.model.model, 2);
        EXPECT_EQ(read.limits.entries, 50u);
    }
}

// A changed byte, time or text in a recorded trace is found, and named by its line.
TEST(TraceText, ReplayNamesTheFirstChangedLine) {
    ensureToolkit();
    const golden::TraceProducer& engine = golden::referenceEngine();
    const golden::TraceInput input{"tones", "dwell 1\n100\n200\n", golden::traceModel(1), {}};
    const std::string recorded = golden::traceText(engine, input);
    EXPECT_EQ(golden::replayDifference(engine, recorded), "");

    const std::string::size_type at = recorded.rfind(" write 4e ");
    ASSERT_NE(at, std::string::npos);
    std::string changed = recorded;
    changed[at + 10] = changed[at + 10] == '0' ? '1' : '0';
    const std::string difference = golden::replayDifference(engine, changed);
    const int line =
        static_cast<int>(std::count(recorded.begin(), recorded.begin() + at, '\n')) + 1;
    EXPECT_NE(difference.find("at trace line " + std::to_string(line) + "\n"), std::string::npos)
        << difference;
    EXPECT_NE(golden::replayDifference(engine, "not a trace"), "");
}

}  // namespace
