// The ordered hash and the keyed merge of variable tables.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../selftest/selftest.h"
#include "informula/engine/variables.h"
#include "informula/values.h"

namespace informula {
namespace {

// Returns n keys numbered from 1, so index i holds prefix plus i+1: n = 3 with "FIELD." gives
// FIELD.1, FIELD.2, FIELD.3; n of zero or less gives an empty vector.
std::vector<std::string> MakeKeys(std::int64_t n, const char* prefix) {
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 1; i <= n; ++i) keys.push_back(prefix + std::to_string(i));
    return keys;
}

// The 500-key tables of the self-test, merged by both implementations.
void BM_MergeKeyed500(benchmark::State& state) {
    // Both tables are built before the timed loop, so only the merge is measured.
    const Value base(selftest::BenchmarkBaseTable());
    const Value extra(selftest::BenchmarkExtraTable());
    for (auto _ : state) benchmark::DoNotOptimize(selftest::HashMergeVariablesNew(base, extra));
}
BENCHMARK(BM_MergeKeyed500)->Unit(benchmark::kMicrosecond);

void BM_MergeNestedScan500(benchmark::State& state) {
    const Value base(selftest::BenchmarkBaseTable());
    const Value extra(selftest::BenchmarkExtraTable());
    // The same tables through the other merge, so the two figures sit side by side in one run.
    for (auto _ : state) benchmark::DoNotOptimize(selftest::HashMergeVariablesOld(base, extra));
}
BENCHMARK(BM_MergeNestedScan500)->Unit(benchmark::kMicrosecond);

// Half of the extra keys collide (in another case) with base keys, as in the self-test's tables.
void BM_MergeKeyed(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    auto base = MakeHash();
    auto extra = MakeHash();
    const auto base_keys = MakeKeys(n, "FIELD.");
    const auto lower_keys = MakeKeys(n, "field.");
    const auto extra_keys = MakeKeys(n, "EXTRA.");
    for (std::int64_t i = 0; i < n; ++i) {
        base->Set(base_keys[static_cast<std::size_t>(i)], i);
        // Odd i takes the lower-case twin of base key i (i = 1 gives "field.2" against "FIELD.2");
        // even i takes a fresh "EXTRA." key.
        extra->Set(i % 2 ? lower_keys[static_cast<std::size_t>(i)] : extra_keys[static_cast<std::size_t>(i)],
                   i);
    }
    const Value b(base), e(extra);
    for (auto _ : state) benchmark::DoNotOptimize(MergeVariableTables(b, e));
    state.SetItemsProcessed(state.iterations() * 2 * n);  // items/s: keys merged per second
}
BENCHMARK(BM_MergeKeyed)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_HashLookup(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    const auto keys = MakeKeys(n, "OMEMQUERY.CAMPO");
    Hash h;
    for (std::int64_t i = 0; i < n; ++i) h.Set(keys[static_cast<std::size_t>(i)], i);
    // k walks the keys in insertion order and wraps at n, so every lookup hits a present key and
    // each key is visited in turn.
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.Find(keys[k]));
        if (++k == keys.size()) k = 0;
    }
}
// Multiplier 10 runs tables of 10, 100, 1,000, 10,000 and 100,000 keys.
BENCHMARK(BM_HashLookup)->RangeMultiplier(10)->Range(10, 100000);

void BM_HashInsert(benchmark::State& state) {
    const std::int64_t n = state.range(0);
    const auto keys = MakeKeys(n, "OMEMQUERY.CAMPO");
    for (auto _ : state) {
        // A new hash per iteration, so each iteration times n insertions from empty, growth
        // included.
        Hash h;
        for (const auto& key : keys) h.Set(key, 1);
        benchmark::DoNotOptimize(h.Len());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_HashInsert)->RangeMultiplier(10)->Range(10, 100000);

}  // namespace
}  // namespace informula

BENCHMARK_MAIN();
