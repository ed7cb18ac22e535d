// What the side-by-side barcode benchmarks share: their benchmark names and their main.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace bench_barcode {

// "library/workload"; built by appending, since GCC 12 misreports "literal" + std::string (-Wrestrict).
inline std::string Name(std::string_view library, std::string_view workload) {
    std::string name(library);
    name += '/';
    name += workload;
    return name;
}

// Registers the workloads (each peer's figure next to ours), then runs what the command line selects.
inline int RunPeerBenchmarks(int argc, char** argv, void (*register_all)()) {
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The main of a build without the peer libraries: it says so and succeeds.
inline int NoPeers(const char* program, const char* peers) {
    std::printf("%s: built without the peer libraries (%s)\n", program, peers);
    return 0;
}

}  // namespace bench_barcode
