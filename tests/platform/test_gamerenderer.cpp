// SPDX-License-Identifier: MIT
// The renderer the game chooses on the video drivers a test can have: the dummy driver, which has
// no accelerated renderer at all, and SDL's off-screen driver, whose OpenGL ES 2 over Mesa's EGL
// and llvmpipe is an accelerated renderer without a display. What the OpenGL probe answers comes
// from a script standing in for the game's executable.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/gamerenderer.h"
#include "support/headless.h"
#include "support/sanitizer.h"

namespace {

// What the choice made, as the game's start-up sees it.
struct Chosen {
    bool made = false;
    bool software = false;
    char name[32] = {};
    Uint32 targetFormat = 0;
    Uint32 windowFormat = 0;
};

// The choice on `videoDriver`, with SDL_RENDER_DRIVER set to `renderDriver` (unset for null) and
// the probe answered by `probeProgram`, in a process of its own: SDL starts its video once per
// process. `made` is false when SDL or the window could not start there. With `bySdl` the
// renderer is SDL's own choice instead, to tell what the driver has.
Chosen chosenOn(const char* videoDriver, const char* renderDriver, const std::string& probeProgram,
                bool bySdl = false) {
    int fds[2];
    Chosen chosen;
    if (pipe(fds) != 0) return chosen;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        setenv("SDL_VIDEODRIVER", videoDriver, 1);
        if (renderDriver != nullptr)
            setenv("SDL_RENDER_DRIVER", renderDriver, 1);
        else
            unsetenv("SDL_RENDER_DRIVER");
        Chosen result;
        GameRendererChoice choice;
        choice.start(probeProgram);
        SDL_Window* window = nullptr;
        if (SDL_Init(SDL_INIT_VIDEO) == 0) window = SDL_CreateWindow("", 0, 0, 256, 192, SDL_WINDOW_HIDDEN);
        SDL_Renderer* renderer = window == nullptr ? nullptr
                                 : bySdl           ? SDL_CreateRenderer(window, -1, 0)
                                                   : choice.create(window);
        SDL_RendererInfo info;
        if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0) {
            result.made = true;
            result.software = isSoftwareRenderer(renderer);
            strncpy(result.name, info.name, sizeof result.name - 1);
            result.targetFormat = renderTargetFormat(renderer, window);
            result.windowFormat = SDL_GetWindowPixelFormat(window);
        }
        (void)!write(fds[1], &result, sizeof result);
        _exit(0);
    }
    close(fds[1]);
    if (child > 0) {
        if (read(fds[0], &chosen, sizeof chosen) != ssize_t(sizeof chosen)) chosen = Chosen();
        waitpid(child, nullptr, 0);
    }
    close(fds[0]);
    return chosen;
}

class RendererChoice : public ::testing::Test {
protected:
    // A stand-in for the game's executable that answers the probe with `renderer`.
    std::string probeAnswering(const std::string& renderer) {
        const std::string path = folder.root + "/answers-" + std::to_string(++scripts);
        std::ofstream(path) << "#!/bin/sh\nprintf '" << renderer << "'\n";
        chmod(path.c_str(), 0755);
        return path;
    }
    TempGameFolder folder{false};
    int scripts = 0;
};

// Without an accelerated renderer (the dummy driver, a console without OpenGL) the game still
// gets one to draw with: SDL's software renderer, whatever the probe says.
TEST_F(RendererChoice, WithoutAnAcceleratedRendererTheSoftwareOneIsMade) {
    const struct {
        const char* what;
        std::string probe;
    } cases[] = {
        {"no probe", ""},
        {"a GPU's answer", probeAnswering("Mesa Intel(R) UHD Graphics 620 (KBL GT2)")},
        {"llvmpipe's answer", probeAnswering("llvmpipe (LLVM 15.0.6, 256 bits)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Chosen chosen = chosenOn("dummy", nullptr, c.probe);
        ASSERT_TRUE(chosen.made);
        EXPECT_TRUE(chosen.software) << chosen.name;
    }
}

// Where an accelerated renderer can be had, a GPU's answer keeps it, with targets of RGBA8888;
// an answer naming a rasteriser on the CPU takes the software renderer, with targets of the
// window's own layout; SDL_RENDER_DRIVER names the renderer instead, the player's choice.
TEST_F(RendererChoice, TheProbesAnswerOrThePlayersChoiceNamesTheRenderer) {
#ifdef BREWQUAKE_ADDRESS_SANITIZER
    GTEST_SKIP() << "llvmpipe deadlocks under the address sanitizer's slow unwinding";
#endif
    const Chosen available = chosenOn("offscreen", "opengles2", "", true);
    if (!available.made || strcmp(available.name, "opengles2") != 0)
        GTEST_SKIP() << "no OpenGL ES 2 here (Mesa's EGL and llvmpipe are missing)";
    const Chosen gles = chosenOn("offscreen", "opengles2", "");
    ASSERT_TRUE(gles.made);
    EXPECT_STREQ(gles.name, "opengles2");
    EXPECT_FALSE(gles.software);
    EXPECT_EQ(gles.targetFormat, Uint32(SDL_PIXELFORMAT_RGBA8888));

    const Chosen gpu = chosenOn("offscreen", nullptr, probeAnswering("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
    ASSERT_TRUE(gpu.made);
    EXPECT_FALSE(gpu.software) << gpu.name;
    EXPECT_EQ(gpu.targetFormat, Uint32(SDL_PIXELFORMAT_RGBA8888)) << SDL_GetPixelFormatName(gpu.targetFormat);

    for (const Chosen& cpu : {chosenOn("offscreen", nullptr, probeAnswering("llvmpipe (LLVM 15.0.6, 256 bits)")),
                              chosenOn("offscreen", "software", "")}) {
        ASSERT_TRUE(cpu.made);
        EXPECT_TRUE(cpu.software) << cpu.name;
        EXPECT_EQ(cpu.targetFormat, cpu.windowFormat) << SDL_GetPixelFormatName(cpu.targetFormat);
    }
}

}  // namespace
