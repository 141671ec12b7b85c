// bench_main.cpp: main() of every benchmark program. The program gets an X server of its own
// first, so benchmarks may draw into textures, then the benchmarks run as Google Benchmark's
// command line asks.
#include "tests/support/xvfb.hpp"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    usePrivateXServer(1920, 1080);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
