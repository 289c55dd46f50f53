#pragma once
// Which programs the golden traces hold, on which models and within which limits, and where
// each trace lives under tests/golden/.
#include <string>
#include <vector>

#include "TraceProducer.h"

namespace golden {

struct GoldenCase {
    std::string file;  // relative to the golden directory, e.g. "examples/demo.m1.trace"
    TraceInput input;
};

// The folders of the golden directory, one a set.
std::vector<std::string> goldenSetNames();

// Every case of the sets, from the examples, the fuzz corpora and the statement programs of
// the source tree at `sourceDir`.
std::vector<GoldenCase> goldenCases(const std::string& sourceDir);

}  // namespace golden
