// SPDX-License-Identifier: MIT
// The costs of play on the busiest field: one tick of the rules (against the 15 ms tick) and one
// drawn frame on the software renderer at the start-up window of 768 x 576 (against a 60 Hz frame).
#include <benchmark/benchmark.h>

#include <chrono>

#include "alloc_hook.h"
#include "bench_game.h"
#include "play/player.h"
#include "worst_field.h"

namespace {

using Clock = std::chrono::steady_clock;

// Returns true when the benchmark must return at once, with the reason already set in state. The
// media load is tried only when start-up left no error, so an empty error in the failing branch
// means the load is what failed. After false the play media is loaded and the caller releases it
// with unLoadMedia.
bool skipUnlessStarted(benchmark::State& state, BenchGame& bench) {
    if (bench.error.empty() && bench.game->loadMedia(GAME_STATE_PLAYING)) return false;
    state.SkipWithError(bench.error.empty() ? "the play media did not load" : bench.error.c_str());
    return true;
}

void BM_WorstTick(benchmark::State& state) {
    BenchGame bench;
    if (skipUnlessStarted(state, bench)) return;
    GameDirector& g = *bench.game;
    fillWorstField(g);
    std::size_t allocations = 0;
    std::size_t pops = 0;
    // Starts at the cap, so the loop can only lower it.
    int fewestBalloons = MAX_BALLOONS;
    for (auto _ : state) {
        // A tick changes the field, so it is filled again before each one; with manual time
        // neither this nor the counting around the tick enters the result.
        refillWorstField(g);
        const FieldCounts before = countField(g);
        if (before.movingBalloons < fewestBalloons) fewestBalloons = before.movingBalloons;
        // These three must be at their caps or the tick would cost less than the worst case.
        // Balloons are not held to theirs; their lowest count is reported as fewest_live_balloons.
        if (before.bullets != MAX_BULLETS || before.items != MAX_ITEMS || before.smartSprites != MAX_SMART_SPRITES) {
            state.SkipWithError("the field was not full before a tick");
            break;
        }
        AllocationScope heap;
        const auto start = Clock::now();
        g.updatePlayField();
        const auto stop = Clock::now();
        allocations += heap.count();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        pops += std::size_t(countField(g).popping);
        // With the player dead or the state changed, later ticks would no longer be play on the
        // full field and would skew the averages.
        if (!g.mPlayer->isAlive() || g.mGameStatus != GAME_STATE_PLAYING) {
            state.SkipWithError("the player died or play ended");
            break;
        }
    }
    state.counters["allocs_per_tick"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    state.counters["pops_per_tick"] = benchmark::Counter(double(pops), benchmark::Counter::kAvgIterations);
    state.counters["fewest_live_balloons"] = fewestBalloons;
    g.unLoadMedia(GAME_STATE_PLAYING);
}
BENCHMARK(BM_WorstTick)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(3000);

// The collision test alone with no pair overlapping: all 75 x 50 pairs are tested.
void BM_BulletBalloonCollisionAllPairs(benchmark::State& state) {
    BenchGame bench;
    if (skipUnlessStarted(state, bench)) return;
    GameDirector& g = *bench.game;
    // Filled once and not again in the loop: without hits the bullets stay in place, which the
    // count after the loop checks.
    fillFieldWithoutHits(g);
    std::size_t allocations = 0;
    for (auto _ : state) {
        AllocationScope heap;
        g.checkBulletBallonCollision();
        allocations += heap.count();
    }
    if (countField(g).bullets != MAX_BULLETS) state.SkipWithError("a bullet hit");
    state.counters["allocs_per_test"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    g.unLoadMedia(GAME_STATE_PLAYING);
}
BENCHMARK(BM_BulletBalloonCollisionAllPairs)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_PlayFrame(benchmark::State& state) {
    BenchGame bench;
    if (skipUnlessStarted(state, bench)) return;
    GameDirector& g = *bench.game;
    int w = 0, h = 0;
    SDL_GetWindowSize(g.mWindow, &w, &h);
    // The software renderer's work grows with the pixels drawn, so times at another window size
    // could not be compared.
    if (w != int(VIEW_WIDTH) || h != int(VIEW_HEIGHT)) {
        state.SkipWithError("the window is not 768 x 576");
        return;
    }
    fillWorstField(g);
    if (state.range(0) == 1) showEveryMessage(g);
    std::size_t allocations = 0;
    std::size_t newCalls = 0;
    for (auto _ : state) {
        AllocationScope heap;
        drawPlayFrame(g);
        allocations += heap.count();
        // The counted operator new also raises allocations, so the two figures overlap: 10
        // allocations with 4 news means 6 came from elsewhere, not 14 in all.
        newCalls += heap.newCount();
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    state.counters["news_per_frame"] = benchmark::Counter(double(newCalls), benchmark::Counter::kAvgIterations);
    g.mTimeStopped = false;
    g.unLoadMedia(GAME_STATE_PLAYING);
}
// messages:0 is the field as play starts (no score yet, no message); messages:1 adds every text
// and the backdrop's fade.
BENCHMARK(BM_PlayFrame)->ArgName("messages")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

}  // namespace
