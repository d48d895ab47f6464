// SPDX-License-Identifier: MIT
// Start-up of the real executable, from the exec to its first presented frame, on the headless
// drivers. A preloaded library (shim/first_present.cpp) notes the time of the first present and
// ends the process there; from_main_ms starts when the library is loaded, just before main.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_game.h"

extern char** environ;

namespace {

// The monotonic clock is shared by all processes, so a time taken here can be subtracted from
// those the preloaded library writes in the child.
long long monotonicNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

const long long GIVE_UP_NS = 10000000000LL;
const useconds_t POLL_US = 1000;

// Reaps the child; one that is still running after the limit is killed.
bool waitWithin(pid_t pid, long long limitNs) {
    const long long start = monotonicNs();
    int status = 0;
    // waitpid returns 0 only while the child still runs, so a normal exit, a crash or a failed
    // wait all end the loop with true; whether a frame came is judged from the report.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (monotonicNs() - start > limitNs) {
            kill(pid, SIGKILL);
            // Blocks until the killed child is gone, so no zombie is left behind.
            waitpid(pid, &status, 0);
            return false;
        }
        usleep(POLL_US);
    }
    return true;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    // Must come before environ is copied below, or the child would not get these drivers.
    useBenchDrivers();
    const std::string report = (std::filesystem::temp_directory_path() / "brewquake-bench-first-present").string();
    std::vector<std::string> env;
    for (char** e = environ; *e; e++) {
        const std::string var = *e;
        // An inherited BREWQUAKE_BENCH_RUN_MS or BREWQUAKE_BENCH_PRESENTS would stop the library
        // from ending the game at its first present.
        if (var.rfind("LD_PRELOAD=", 0) != 0 && var.rfind("BREWQUAKE_BENCH_", 0) != 0) env.push_back(var);
    }
    env.push_back(std::string("LD_PRELOAD=") + BREWQUAKE_FIRST_PRESENT_SHIM);
    env.push_back("BREWQUAKE_BENCH_REPORT=" + report);
    std::vector<char*> envp;
    // These pointers lead into the strings of env, so env must not grow or change from here until
    // the last spawn.
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string exe = BREWQUAKE_GAME_EXE;
    char* argv[] = {exe.data(), nullptr};

    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    double fromMain = 0.0;
    for (auto _ : state) {
        // Otherwise a run that ends before presenting would be read with the report of the run
        // before it.
        std::filesystem::remove(report);
        const long long start = monotonicNs();
        pid_t pid = 0;
        if (posix_spawn(&pid, exe.c_str(), &quiet, nullptr, argv, envp.data()) != 0) {
            state.SkipWithError("cannot start the game");
            break;
        }
        if (!waitWithin(pid, GIVE_UP_NS)) {
            state.SkipWithError("no frame was presented within 10 s");
            break;
        }
        long long loadNs = 0, presentNs = 0;
        FILE* f = std::fopen(report.c_str(), "r");
        const bool presented = f && std::fscanf(f, "%lld %lld", &loadNs, &presentNs) == 2;
        if (f) std::fclose(f);
        if (!presented) {
            state.SkipWithError("the game ended before its first frame");
            break;
        }
        // With start at 2.00 s, load at 2.03 s and present at 2.25 s, the iteration time is 0.25 s
        // and fromMain grows by 220 ms.
        state.SetIterationTime(double(presentNs - start) / 1e9);
        fromMain += double(presentNs - loadNs) / 1e6;
    }
    posix_spawn_file_actions_destroy(&quiet);
    std::filesystem::remove(report);
    state.counters["from_main_ms"] = benchmark::Counter(fromMain, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
