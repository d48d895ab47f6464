// SPDX-License-Identifier: MIT
// The attract loop left alone for whole cycles (logo, intro, title, demo, instructions, title),
// faster than real time, watching the resident memory and the live heap of the process.
// `make longrun` runs it in a build with AddressSanitizer, whose LeakSanitizer reports any leak
// when the process ends.
//
//   brewquake_longrun [game folder with media/] [cycles]
//
// The game runs on its own temporary game folder (a copy of the media and of the shipped
// demo.bin), headless, exactly as brewquakeMain starts, loops and shuts it down; only its clock is
// replaced: every read is FAST_CLOCK_STEP_MS later than the one before, so every loop finds a
// logic tick due at every pass and the frame pacing, which reads the same clock, never waits. What
// still takes real time are the few waits the game makes on purpose (the square fade, the death
// pause and shake).
//
// A cycle starts each time the logo screen is entered. After the last cycle the driver sends
// itself SIGTERM, a close request of the system, so the game leaves through its normal
// shut-down. Exit status 0 when every cycle ran the expected screens, the largest resident size of
// the last cycle did not exceed the first's by more than RSS_TOLERANCE_KB, and the live heap
// between two visits of the logo did not grow from the end of the first cycle to the end of the
// last by more than HEAP_TOLERANCE_BYTES. Memory is sampled every RSS_SAMPLE_READS clock reads and
// at every change of screen.
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/gamedirector.h"
#include "platform/gameclock.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LONGRUN_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LONGRUN_ASAN 1
#endif
#ifdef LONGRUN_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace fs = std::filesystem;

namespace {

const Uint32 FAST_CLOCK_STEP_MS = 16;  // game time per clock read: more than one tick's 15 ms
const Uint32 RSS_SAMPLE_READS = 512;   // clock reads between two samples of the resident memory
const int DEFAULT_CYCLES = 3;
// Growth of the largest resident size from the first cycle to the last that still counts as
// steady (KiB): the allocators map their last regions during the second cycle (about 1.3 MiB
// under the sanitizer, a few hundred KiB without) and stay there; the smallest screen's media,
// the logo, is 192 KiB of pixels alone, so a leak of media every cycle passes it within a run of
// a few more cycles.
const long RSS_TOLERANCE_KB = 2048;
// Growth of the live heap from the end of the first cycle to the end of the last (bytes). None is
// seen; the room is for SDL's pools (events, render commands), which keep their high-water marks.
// Any picture, sound or track held on to is kilobytes; a lost object is LeakSanitizer's.
const size_t HEAP_TOLERANCE_BYTES = 1024;

// The screens of one untouched cycle, in order.
const std::vector<Uint8> CYCLE_STATES = {GAME_STATE_LOGO,    GAME_STATE_INTRO,        GAME_STATE_TITLE,
                                         GAME_STATE_PLAYING, GAME_STATE_INSTRUCTIONS, GAME_STATE_TITLE};

Uint32 gNow = 0;
Uint32 gReads = 0;
long gCycleMaxRssKb = 0;

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Bytes the program holds allocated on the heap right now. The sanitizer's allocator counts exactly
// what is asked for; glibc's count also holds the blocks parked in its thread caches, a few hundred
// bytes that come and go, so only the sanitizer build judges the heap.
#ifdef LONGRUN_ASAN
const bool HEAP_JUDGED = true;
#else
const bool HEAP_JUDGED = false;
#endif
size_t liveHeapBytes() {
#ifdef LONGRUN_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

void sampleRss() {
    gCycleMaxRssKb = std::max(gCycleMaxRssKb, residentKb());
}

Uint32 fastClock() {
    gNow += FAST_CLOCK_STEP_MS;
    if (++gReads % RSS_SAMPLE_READS == 0) sampleRss();
    return gNow;
}

const char* stateName(Uint8 state) {
    switch (state) {
        case GAME_STATE_TITLE: return "title";
        case GAME_STATE_PLAYING: return "demo";
        case GAME_STATE_GAME_OVER_SCREEN: return "game over";
        case GAME_STATE_INTRO: return "intro";
        case GAME_STATE_INSTRUCTIONS: return "instructions";
        case GAME_STATE_LOGO: return "logo";
        case GAME_STATE_QUIT: return "quit";
        default: return "?";
    }
}

// A fixed record, and all of them reserved before the first measure, so that the driver's own
// bookkeeping never shows as growth of the heap.
const size_t MAX_RECORDED_STATES = 16;
struct Cycle {
    Uint8 states[MAX_RECORDED_STATES] = {};
    size_t stateCount = 0;
    long maxRssKb = 0;
    double seconds = 0;
    size_t heapAtStart = 0;  // live heap bytes when the logo is entered
};

}  // namespace

int main(int argc, char* argv[]) {
    const std::string source = argc > 1 && argv[1][0] != 0 ? argv[1] : BREWQUAKE_GAME_DIR;
    const int cycles = argc > 2 ? std::max(1, std::atoi(argv[2])) : DEFAULT_CYCLES;

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    std::string pattern = (fs::temp_directory_path() / "brewquake-longrun-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) {
        perror("longrun: mkdtemp");
        return 2;
    }
    const std::string root = buf.data();
    std::error_code ec;
    fs::create_directories(root + "/bin");
    fs::create_directories(root + "/data");
    if (fs::is_directory(source + "/media", ec))
        fs::copy(source + "/media", root + "/media", fs::copy_options::recursive, ec);
    if (ec || !fs::is_directory(root + "/media")) {
        fprintf(stderr, "longrun: no media under %s/media: %s\n", source.c_str(), ec.message().c_str());
        fs::remove_all(root, ec);
        return 2;
    }
    // The demo the game ships, so the demo screen plays as a player sees it; the other data files
    // start from their defaults.
    if (fs::exists(source + "/data/demo.bin", ec))
        fs::copy_file(source + "/data/demo.bin", root + "/data/demo.bin", ec);

    // The game's own start-up, on the fast clock.
    StartUpOptions options;
    options.executablePath = root + "/bin/brewquake";
    options.clock = fastClock;
    StartUpResult started;
    GameDirector* game = GameDirector::startUp(options, &started);
    bool ok = started == START_UP_DONE;
    fflush(stdout);
    std::vector<Cycle> done;
    done.reserve(size_t(cycles) + 1);
    size_t finalHeap = 0;  // live heap bytes when the last cycle has ended
    if (ok) {
        Cycle current;
        current.heapAtStart = liveHeapBytes();
        auto cycleStart = std::chrono::steady_clock::now();
        bool stopSent = false;
        while (game->getGameStatus() != GAME_STATE_QUIT) {
            const Uint8 state = game->getGameStatus();
            if (state == GAME_STATE_LOGO && current.stateCount > 0) {
                sampleRss();
                current.maxRssKb = gCycleMaxRssKb;
                current.seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - cycleStart).count();
                done.push_back(current);
                fprintf(stderr, "longrun: cycle %zu: %.1f s, max VmRSS %ld KiB, live heap at its start %zu bytes\n",
                        done.size(), current.seconds, current.maxRssKb, current.heapAtStart);
                current = Cycle();
                current.heapAtStart = finalHeap = liveHeapBytes();
                gCycleMaxRssKb = 0;
                cycleStart = std::chrono::steady_clock::now();
                // A close request, seen by the logo's first pass.
                if (int(done.size()) == cycles && !stopSent) {
                    stopSent = true;
                    kill(getpid(), SIGTERM);
                }
            }
            if (current.stateCount < MAX_RECORDED_STATES) current.states[current.stateCount++] = state;
            game->runState(state);
            sampleRss();
        }
        if (!stopSent) {
            fprintf(stderr, "longrun: the game quit by itself during cycle %zu\n", done.size() + 1);
            ok = false;
        }
    }
    delete game;
    printf("Shutting down the game...\n");
    fflush(stdout);
    setGameClock(nullptr);
    fs::remove_all(root, ec);

    if (!ok) {
        fprintf(stderr, "longrun: FAILED: the game did not run\n");
        return 1;
    }
    for (size_t i = 0; i < done.size(); i++) {
        const std::vector<Uint8> states(done[i].states, done[i].states + done[i].stateCount);
        if (states != CYCLE_STATES) {
            std::string seen;
            for (Uint8 s : states) seen += std::string(seen.empty() ? "" : ", ") + stateName(s);
            fprintf(stderr, "longrun: FAILED: cycle %zu ran %s\n", i + 1, seen.c_str());
            ok = false;
        }
    }
    if (int(done.size()) < cycles) {
        fprintf(stderr, "longrun: FAILED: %zu of %d cycles\n", done.size(), cycles);
        ok = false;
    }
    if (!done.empty()) {
        const long growth = done.back().maxRssKb - done.front().maxRssKb;
        fprintf(stderr, "longrun: %zu cycles; max VmRSS first %ld KiB, last %ld KiB, growth %ld KiB (tolerance %ld KiB)\n",
                done.size(), done.front().maxRssKb, done.back().maxRssKb, growth, RSS_TOLERANCE_KB);
        if (growth > RSS_TOLERANCE_KB) {
            fprintf(stderr, "longrun: FAILED: resident memory grew\n");
            ok = false;
        }
        // The first cycle's start is before anything was loaded once; its end is comparable.
        const size_t settled = done.size() > 1 ? done[1].heapAtStart : finalHeap;
        const long long heapGrowth = (long long)finalHeap - (long long)settled;
        fprintf(stderr, "longrun: live heap after the first cycle %zu bytes, after the last %zu bytes, growth %lld bytes (%s)\n",
                settled, finalHeap, heapGrowth,
                HEAP_JUDGED ? ("tolerance " + std::to_string(HEAP_TOLERANCE_BYTES) + " bytes").c_str()
                            : "not judged without the sanitizer");
        if (HEAP_JUDGED && heapGrowth > (long long)HEAP_TOLERANCE_BYTES) {
            fprintf(stderr, "longrun: FAILED: the live heap grew\n");
            ok = false;
        }
    }
    if (ok) fprintf(stderr, "longrun: OK\n");
    return ok ? 0 : 1;
}
