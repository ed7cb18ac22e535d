/*
 * Runs every self-test in order: the two merge comparisons, the Previous and GroupChanged
 * scenario, and the merge timing. It then prints the summary, and the failure count is also the
 * exit status.
 */
#include <iostream>

#include "informula/values/number_text.h"
#include "informula/values/text_rules.h"
#include "selftest.h"

namespace informula::selftest {

int Main(std::ostream& out) {
    int failures = 0;
    std::int64_t cases = 0;
    SelectSpanishWindows1252();

    failures += TestBasicMerges(out, cases);
    failures += TestGeneratedMerges(out, cases);
    failures += TestPreviousAndGroupChanged(out);

    const BenchmarkResult bench = BenchmarkMerges();
    PrintLine(out, "differential_cases=" + TrimmedNumberText(Number::Int(cases)));
    PrintLine(out, "old_ms=" + TrimmedNumberText(bench.old_ms));
    PrintLine(out, "new_ms=" + TrimmedNumberText(bench.new_ms));
    PrintLine(out, "ratio=" + TrimmedNumberText(bench.ratio));
    PrintLine(out, std::string("success=") + (failures == 0 ? "yes" : "no"));
    // Each PrintLine starts with CR LF, so this ends the last line.
    out << "\r\n";
    out.flush();
    return failures;
}

}  // namespace informula::selftest

int main() {
    return informula::selftest::Main(std::cout);
}
