// `informula run` in process, as the command runs it: a CSV data file read, its records walked, and the
// values written as CSV to nowhere.
//
//   ReportRun/.../1000000   a million records with three formulas; items per second = records per second.
//                           "state-free": a running Sum, an accumulator IIF and a library call, so the
//                           execution state is never set; "report": a running Sum, GroupChanged and RecNo,
//                           so it is set before every record.
//   ReadCsv/1000000         reading alone: the records of a million rows (wall time: on every core).
//   RunningSum/100000       Sum(PRECIO) over 100,000 records: one addition per record.
//   RunningSum/product/100000   Sum(PRECIO * CANTIDAD): a chain with no compiled plan, one evaluation of
//                           it per record; "rounded": Sum(Round(PRECIO * 1.21, 2)), a library call on it.
//   EngineSum/3000          the engine's own Sum (re-adding every earlier row at every record) over 3,000
//                           records, for scale: its time grows with the square of the records ("product":
//                           of Sum(PRECIO * CANTIDAD)).
//
// The data files are generated once into the temporary folder and removed at exit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "bounded_input.h"
#include "informula/report/data_reader.h"
#include "informula/report/run_report.h"
#include "informula/values/text_rules.h"
#include "typed_json.h"

namespace informula {
namespace {

const bool kReglas = (SelectSpanishWindows1252(), true);

// Four columns as a sales query brings them; prices with two places, five families in runs.
std::string DataFile(std::int64_t rows) {
    static std::map<std::int64_t, std::string> files;
    std::string& path = files[rows];
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() /
            ("informula_bench_run_" + std::to_string(::getpid()) + "_" + std::to_string(rows) + ".csv"))
               .string();
    static const char* const kFamilies[] = {"Fruta", "Verdura", "Carne", "Pescado", "Lacteo"};
    std::ofstream out(path, std::ios::binary);
    out << "ID,FAMILIA,PRECIO,CANTIDAD\n";
    std::uint64_t seed = 42;
    for (std::int64_t n = 1; n <= rows; ++n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const std::uint64_t cents = (seed >> 33) % 99999 + 1;
        const char* cents_pad = cents % 100 < 10 ? "0" : "";
        out << n << ',' << kFamilies[(n - 1) * 5 / rows] << ',' << cents / 100 << '.' << cents_pad
            << cents % 100 << ',' << (seed >> 20) % 50 + 1 << '\n';
    }
    static struct Cleanup {
        ~Cleanup() {
            for (const auto& [n, p] : files) std::remove(p.c_str());
        }
    } cleanup;
    return path;
}

class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

report::JsonCodec Codec() {
    const TextMode mode = TextMode::Windows1252;
    return {
        mode,
        [mode](std::string_view json, std::string& error) { return cli::ParseTypedJson(json, mode, error); },
        [mode](const Value& value) { return cli::WriteTypedJson(value, mode); }};
}

void RunReport(benchmark::State& state, const std::vector<report::FormulaColumn>& columns) {
    const std::int64_t rows = state.range(0);
    report::Definition definition;
    definition.data.path = DataFile(rows);
    definition.detail = columns;
    const report::JsonCodec codec = Codec();
    NullBuffer nothing;
    std::ostream out(&nothing);
    for (auto _ : state) {
        std::string data, error;
        if (!cli::ReadRegularFile(definition.data.path, report::kMaxDataBytes, data, error) ||
            report::RunReport(definition, report::OutputFormat::Csv, std::move(data), codec, out,
                              std::cerr) != 0)
            state.SkipWithError("the run failed");
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// Reading alone: the data file's records, as a run reads them before its walk (on every core for a file
// this large).
void ReadCsv(benchmark::State& state) {
    const std::int64_t rows = state.range(0);
    std::string data, error;
    if (!cli::ReadRegularFile(DataFile(rows), report::kMaxDataBytes, data, error))
        state.SkipWithError("no data");
    const report::JsonCodec codec = Codec();
    for (auto _ : state) {
        const ArrayPtr records = report::ReadDataRecords("data.csv", data, codec, error);
        if (!records) state.SkipWithError("the reading failed");
        benchmark::DoNotOptimize(records.get());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(ReadCsv)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void ReportRunStateFree(benchmark::State& state) {
    RunReport(state, {{"TOTAL", "Sum(PRECIO)"},
                      {"GRANDES", "IIF(CANTIDAD > 10, PRECIO, 0)"},
                      {"NOMBRE", "Upper(FAMILIA)"}});
}
BENCHMARK(ReportRunStateFree)->Name("ReportRun/state-free")->Arg(1000000)->Unit(benchmark::kMillisecond);

void ReportRunWithState(benchmark::State& state) {
    RunReport(state, {{"TOTAL", "Sum(PRECIO)"}, {"NUEVA", "GroupChanged(FAMILIA)"}, {"N", "RecNo()"}});
}
BENCHMARK(ReportRunWithState)->Name("ReportRun/report")->Arg(1000000)->Unit(benchmark::kMillisecond);

void RunningSum(benchmark::State& state) {
    RunReport(state, {{"TOTAL", "Sum(PRECIO)"}});
}
BENCHMARK(RunningSum)->Arg(100000)->Unit(benchmark::kMillisecond);

void RunningSumProduct(benchmark::State& state) {
    RunReport(state, {{"TOTAL", "Sum(PRECIO * CANTIDAD)"}});
}
BENCHMARK(RunningSumProduct)->Name("RunningSum/product")->Arg(100000)->Unit(benchmark::kMillisecond);

void RunningSumRounded(benchmark::State& state) {
    RunReport(state, {{"TOTAL", "Sum(Round(PRECIO * 1.21, 2))"}});
}
BENCHMARK(RunningSumRounded)->Name("RunningSum/rounded")->Arg(100000)->Unit(benchmark::kMillisecond);

// IIF(.T., ...) keeps the column from being exactly a Sum, so the engine's Sum runs.
void EngineSum(benchmark::State& state) {
    RunReport(state, {{"TOTAL", "IIF(.T., Sum(PRECIO), 0)"}});
}
BENCHMARK(EngineSum)->Arg(3000)->Unit(benchmark::kMillisecond);

void EngineSumProduct(benchmark::State& state) {
    RunReport(state, {{"TOTAL", "IIF(.T., Sum(PRECIO * CANTIDAD), 0)"}});
}
BENCHMARK(EngineSumProduct)->Name("EngineSum/product")->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace informula

BENCHMARK_MAIN();
