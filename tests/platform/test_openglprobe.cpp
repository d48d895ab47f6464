// SPDX-License-Identifier: MIT
// Which OpenGL the machine has: the renderer strings that mean a rasteriser on the CPU, and the
// process that answers, the game's own executable started afresh.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "constants.h"
#include "platform/openglprobe.h"
#include "support/headless.h"
#include "support/program.h"
#include "support/scopedenv.h"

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

// The probe as the game starts it, on the built game's executable, on the dummy video driver,
// which has no OpenGL at all. In a cross build that executable runs only through the emulator.
class OpenGlProbeRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (builtRunsEmulated()) GTEST_SKIP() << "the game's executable runs here only under the emulator";
        unsetenv("SDL_RENDER_DRIVER");
    }
    const std::string game = builtGameDir() + "/bin/brewquake";
    ScopedEnv renderDriver{"SDL_RENDER_DRIVER"};
    ScopedEnv videoDriver{"SDL_VIDEODRIVER", "dummy"};
};

bool noChildLeft() {
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Asked while other threads run, as in a game that a preloaded library or an emulator gave
// threads before main: the probe starts all the same, answers promptly and leaves no process.
TEST_F(OpenGlProbeRun, AnswersPromptlyWhileOtherThreadsRunAndLeavesNoProcess) {
    // The second thread lives until the probe has answered, however slow the machine.
    SDL_sem* answered = SDL_CreateSemaphore(0);
    ASSERT_NE(answered, nullptr) << SDL_GetError();
    SDL_Thread* thread =
        SDL_CreateThread([](void* sem) { return SDL_SemWait(static_cast<SDL_sem*>(sem)); }, "busy", answered);
    ASSERT_NE(thread, nullptr) << SDL_GetError();
    OpenGlProbe probe;
    probe.start(game);
    const bool started = probe.started();
    const auto begin = std::chrono::steady_clock::now();
    const std::string answer = probe.renderer(OPENGL_PROBE_TIMEOUT_MS);
    const auto took = std::chrono::steady_clock::now() - begin;
    SDL_SemPost(answered);
    SDL_WaitThread(thread, nullptr);
    SDL_DestroySemaphore(answered);

    ASSERT_TRUE(started);
    EXPECT_EQ(answer, "") << "the dummy driver has no OpenGL";
    EXPECT_LT(took, std::chrono::milliseconds(OPENGL_PROBE_TIMEOUT_MS));
    EXPECT_TRUE(noChildLeft());
}

TEST_F(OpenGlProbeRun, NothingStartsWhenTheRendererIsChosenOrThereIsNoProgram) {
    OpenGlProbe unnamed;
    unnamed.start("");
    EXPECT_FALSE(unnamed.started());
    OpenGlProbe missing;
    missing.start(builtGameDir() + "/bin/no-such-program");
    EXPECT_FALSE(missing.started());
    setenv("SDL_RENDER_DRIVER", "software", 1);
    OpenGlProbe chosen;
    chosen.start(game);
    EXPECT_FALSE(chosen.started());
    EXPECT_EQ(chosen.renderer(OPENGL_PROBE_TIMEOUT_MS), "");
    EXPECT_TRUE(noChildLeft());
}

}  // namespace
