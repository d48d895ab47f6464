// SPDX-License-Identifier: MIT
// Preloaded into the real game by the start-up benchmark and the memory run (LD_PRELOAD). It wraps
// SDL_RenderPresent and changes nothing else:
//   BREWQUAKE_BENCH_REPORT=path   at the first present, writes "<load ns> <present ns>" (both
//                                 CLOCK_MONOTONIC) to path; the load time is taken just before main
//   BREWQUAKE_BENCH_RUN_MS=n      keep running and post one SDL_QUIT at the first present after n ms,
//                                 so the game shuts down through its normal path
//   BREWQUAKE_BENCH_MUSIC_LOG=path  appends "<ms since load> <file>" for every music track opened,
//                                 which shows the states the run went through
//   BREWQUAKE_BENCH_KEY_MS=n      at the first present after n ms, a press of the space bar goes
//                                 into SDL's event queue, its release at the first one 100 ms
//                                 later: a player's key on any video driver, the dummy one too
//   BREWQUAKE_BENCH_PRESENTS=path keep running and count every present in the first 8 bytes of
//                                 path (a native 64-bit count in a shared mapping, no system call
//                                 per present), for the screen costs run (bench/screen_costs.py)
// Without BREWQUAKE_BENCH_RUN_MS or BREWQUAKE_BENCH_PRESENTS the process ends right after the
// first present.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long long nowNs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

long long gLoadNs = 0;
bool gReported = false;
bool gQuitPosted = false;
int gKeyEventsPosted = 0;
const long long KEY_HOLD_MS = 100;

// The shared present count, or null when no count was asked for.
volatile unsigned long long* gPresents = nullptr;

__attribute__((constructor)) void atLoad() {
    gLoadNs = nowNs();
    const char* path = std::getenv("BREWQUAKE_BENCH_PRESENTS");
    if (!path) return;
    const int fd = open(path, O_RDWR | O_CREAT, 0644);
    if (fd < 0 || ftruncate(fd, sizeof(unsigned long long)) != 0) return;
    void* map = mmap(nullptr, sizeof(unsigned long long), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (map != MAP_FAILED) gPresents = static_cast<volatile unsigned long long*>(map);
}

void report(long long presentNs) {
    const char* path = std::getenv("BREWQUAKE_BENCH_REPORT");
    if (!path) return;
    if (FILE* f = std::fopen(path, "w")) {
        std::fprintf(f, "%lld %lld\n", gLoadNs, presentNs);
        std::fclose(f);
    }
}

void postKey(Uint32 type) {
    SDL_Event key{};
    key.type = type;
    key.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    key.key.keysym.scancode = SDL_SCANCODE_SPACE;
    key.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&key);
}

// The press, then the release, each at the first present after its time.
void pressKeyWhenDue(long long sinceLoadMs) {
    const char* keyMs = std::getenv("BREWQUAKE_BENCH_KEY_MS");
    if (!keyMs || gKeyEventsPosted == 2) return;
    const long long due = std::atoll(keyMs) + (gKeyEventsPosted == 0 ? 0 : KEY_HOLD_MS);
    if (sinceLoadMs < due) return;
    postKey(gKeyEventsPosted == 0 ? SDL_KEYDOWN : SDL_KEYUP);
    gKeyEventsPosted++;
}

void logMusic(const char* filename) {
    const char* path = std::getenv("BREWQUAKE_BENCH_MUSIC_LOG");
    if (!path) return;
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%lld %s\n", (nowNs() - gLoadNs) / 1000000, filename);
        std::fclose(f);
    }
}

}  // namespace

// The mixer opens every track as a file of its own that it hands to the decoder; the log names it
// by its descriptor's link.
extern "C" void* stb_vorbis_open_file(FILE* file, int closeOnFree, int* error, const void* alloc) {
    using Open = void* (*)(FILE*, int, int*, const void*);
    static Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "stb_vorbis_open_file"));
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(file));
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length > 0) {
        path[length] = '\0';
        logMusic(path);
    }
    return real(file, closeOnFree, error, alloc);
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static Present real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    if (gPresents) *gPresents = *gPresents + 1;
    const long long t = nowNs();
    if (!gReported) {
        gReported = true;
        report(t);
    }
    pressKeyWhenDue((t - gLoadNs) / 1000000);
    if (gPresents) return;
    const char* runMs = std::getenv("BREWQUAKE_BENCH_RUN_MS");
    if (!runMs) {
        std::fflush(stdout);
        _exit(0);
    }
    if (!gQuitPosted && (t - gLoadNs) / 1000000 >= std::atoll(runMs)) {
        gQuitPosted = true;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}
