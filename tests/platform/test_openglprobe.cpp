// SPDX-License-Identifier: MIT
// Which OpenGL the machine has: the renderer strings that mean a rasteriser on the CPU, and the
// child process that asks, on the dummy video driver that has no OpenGL at all.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "constants.h"
#include "platform/openglprobe.h"

namespace {

TEST(OpenGlRenderer, SoftwareRasterisersAreToldFromGpus) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"V3D 4.2", false},               // a Raspberry Pi 4
        {"virgl (Intel(R) UHD)", false},  // a virtual machine drawing on its host's GPU
        {"", false},                      // no OpenGL, or no answer
    };
    for (const auto& c : cases) EXPECT_EQ(isSoftwareOpenGl(c.renderer), c.software) << c.renderer;
}

// Each case in a child of its own, as the game starts it: a process with one thread.
template <typename Body>
int inFreshProcess(Body body) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The threads of the calling process, as the system counts them.
int threadsNow() {
    FILE* status = fopen("/proc/self/status", "r");
    int threads = 0;
    char line[256];
    if (status == nullptr) return 0;
    while (fgets(line, sizeof line, status) != nullptr && sscanf(line, "Threads: %d", &threads) != 1) {
    }
    fclose(status);
    return threads;
}

const int SECOND_THREAD_AT_START = 77;

TEST(OpenGlProbe, TheDummyDriverAnswersNoOpenGlPromptlyAndLeavesNoChild) {
    const int result = inFreshProcess([] {
        // Under qemu-user every process has a thread of the emulator's from its start.
        if (threadsNow() != 1) return SECOND_THREAD_AT_START;
        unsetenv("SDL_RENDER_DRIVER");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        OpenGlProbe probe;
        probe.start();
        if (!probe.started()) return 1;
        const auto begin = std::chrono::steady_clock::now();
        if (!probe.renderer(OPENGL_PROBE_TIMEOUT_MS).empty()) return 2;
        if (std::chrono::steady_clock::now() - begin > std::chrono::milliseconds(OPENGL_PROBE_TIMEOUT_MS)) return 3;
        if (waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD) return 4;  // reaped
        return 0;
    });
    if (result == SECOND_THREAD_AT_START)
        GTEST_SKIP() << "a fresh process has a second thread here (an emulator's), so the probe rightly stays off";
    EXPECT_EQ(result, 0);
}

TEST(OpenGlProbe, NothingStartsWhenTheRendererIsChosenOrThreadsRun) {
    const int result = inFreshProcess([] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        OpenGlProbe chosen;
        chosen.start();
        if (chosen.started() || !chosen.renderer(OPENGL_PROBE_TIMEOUT_MS).empty()) return 1;
        unsetenv("SDL_RENDER_DRIVER");
        // The second thread lives until the probe has been asked to start, however slow the machine.
        SDL_sem* asked = SDL_CreateSemaphore(0);
        if (asked == nullptr) return 3;
        SDL_Thread* thread = SDL_CreateThread(
            [](void* sem) { return SDL_SemWait(static_cast<SDL_sem*>(sem)); }, "busy", asked);
        OpenGlProbe threaded;
        threaded.start();
        const bool started = threaded.started();
        SDL_SemPost(asked);
        SDL_WaitThread(thread, nullptr);
        SDL_DestroySemaphore(asked);
        return started ? 2 : 0;
    });
    EXPECT_EQ(result, 0);
}

}  // namespace
