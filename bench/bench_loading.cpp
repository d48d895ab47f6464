// SPDX-License-Identifier: MIT
// Loading and releasing one state's media, as main does around each screen's loop. The time is
// the load and the release together; load_ms is the load alone.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_game.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_LoadAndUnloadMedia(benchmark::State& state) {
    const Uint8 status = Uint8(state.range(0));
    BenchGame bench;
    if (!bench.error.empty()) {
        state.SkipWithError(bench.error.c_str());
        return;
    }
    GameDirector& g = *bench.game;
    double loading = 0.0;
    for (auto _ : state) {
        QuietStdout quiet;
        const auto start = Clock::now();
        g.loadMedia(status);
        const auto loaded = Clock::now();
        g.unLoadMedia(status);
        const auto released = Clock::now();
        loading += secondsBetween(start, loaded);
        state.SetIterationTime(secondsBetween(start, released));
    }
    state.counters["load_ms"] = benchmark::Counter(loading * 1000.0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadAndUnloadMedia)
    ->ArgName("state")
    ->Arg(GAME_STATE_PLAYING)
    ->Arg(GAME_STATE_TITLE)
    ->Arg(GAME_STATE_INTRO)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
