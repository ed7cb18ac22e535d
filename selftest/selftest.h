// The self-test driver: two merges of variable tables checked against each other, the record-relative
// scenario through the real engine, and a timing of both merges.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

#include "informula/values/value.h"

namespace informula::selftest {

// Every report line is CR LF followed by its text, so the output starts with an empty line.
void PrintLine(std::ostream& out, std::string_view text);

// The nested-scan merge kept as the reference, and the keyed merge the evaluator uses.
HashPtr HashMergeVariablesOld(const Value& base, const Value& extra);
HashPtr HashMergeVariablesNew(const Value& base, const Value& extra);

// Deep equality; hash key order is not compared here.
bool ValuesEqual(const Value& a, const Value& b);

// 0 when both merges agree, key order included; else prints "FAIL merge <name>" and answers 1.
int AssertMerge(std::ostream& out, std::string_view name, const Value& base, const Value& extra,
                std::int64_t& count);
// The comparison step of AssertMerge, on two merge results already made.
int AssertMergeResults(std::ostream& out, std::string_view name, const HashPtr& old_result,
                       const HashPtr& new_result);
// 0 when equal; else prints "FAIL <name>", " expected=...", " actual=..." and answers 1.
int AssertValue(std::ostream& out, std::string_view name, const Value& actual, const Value& expected);

Value GeneratedValue(std::int64_t n);

int TestBasicMerges(std::ostream& out, std::int64_t& count);
int TestGeneratedMerges(std::ostream& out, std::int64_t& count);
// Previous and GroupChanged through the evaluator; 34 checks.
int TestPreviousAndGroupChanged(std::ostream& out);

struct BenchmarkResult {
    Number old_ms;
    Number new_ms;
    Number ratio;
};
BenchmarkResult BenchmarkMerges();
// The 500-key tables the benchmark merges.
HashPtr BenchmarkBaseTable();
HashPtr BenchmarkExtraTable();

// Runs everything, prints the failure lines and the five summary lines; answers the failure count.
int Main(std::ostream& out);

}  // namespace informula::selftest
