// SPDX-License-Identifier: MIT
// The window, the renderer and the render targets; presenting; the display modes and the cursor.
#include <stb/stb_image.h>

#include <cstdio>
#include <cstring>

#include "audio/vesk_audio.h"
#include "game/gamedirector.h"
#include "gfx/ltexture.h"
#include "gfx/sprite.h"
#include "platform/closesignals.h"
#include "platform/gameclock.h"
#include "platform/gamerenderer.h"

bool GameDirector::displayFound() {
    // With no display to reach, SDL falls back to its off-screen driver and the game would run
    // unseen for ever. Asked for by name (the tests, a recording run), either driver is fine.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked != nullptr && asked[0] != '\0') return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return true;
    return strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0;
}

void GameDirector::presentFrame() {
    // The music is topped up from here; where SDL has no threads, only from here.
    VA_PumpMusic();
    // A test's or tool's clock runs the screens faster than real time: no waiting then.
    if (gameClockReplaced()) {
        SDL_RenderPresent(mRenderer);
    } else {
        const Uint64 before = mFramePacer.now();
        SDL_RenderPresent(mRenderer);
        mFramePacer.presented(before, mFramePacer.now());
    }
    mLastPresent = gameTicks();
}

bool GameDirector::initSDL(const StartUpOptions& options) {
    bool success = true;

    // Asked first (in a process of its own): it answers while SDL, the mixer and the window start
    // here.
    GameRendererChoice rendererChoice;
    rendererChoice.start(options.openGlProbe);

    // From here a logout, kill or Ctrl-C is noted for the event reading, which ends the game from
    // any screen; SDL would make it a window close, which the pause screen may hold.
    watchCloseRequests();

    // The audio starts on its own below: the game can do without it.
    Uint32 subsystems = SDL_INIT_VIDEO;
    if (options.controllers) subsystems |= SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC;
    if (SDL_Init(subsystems) < 0) {
        printf("SDL could not initialize!\nSDL Error: %s\n", SDL_GetError());
        printf("\n");
        return false;
    }
    if (!displayFound()) {
        printf("No display found!\nSDL Error: no screen to open a window on (video driver %s)\n",
               SDL_GetCurrentVideoDriver());
        printf("\n");
        return false;
    }

    // Nearest-pixel scaling keeps the pixel art sharp at every window size.
    if (!SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0")) printf("Warning: Nearest texture filtering not enabled!\n");

    // Without an audio driver (SDL_AUDIODRIVER names one that is not there, or none works here)
    // the game plays silently, as it does without a sound card.
    if (options.audio) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
            printf("Warning: No audio driver! The game goes on without sound.\nSDL Error: %s\n", SDL_GetError());
        else
            VA_Init(VA_DEVICE_FREQ, VA_DEVICE_FORMAT, VA_DEVICE_CHANNELS);
    }

    if (options.controllers) {
        // Pads plugged in later are opened when SDL announces them (handleDeviceEvent).
        readControllerMappings();
        if (SDL_NumJoysticks() <= 0)
            printf("Warning: No joysticks connected!\n");
        else
            openController(0);
    }

    const Uint32 shown = options.hiddenWindow ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    mWindow = SDL_CreateWindow("Brewquake", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, VIEW_WIDTH,
                               VIEW_HEIGHT, shown | SDL_WINDOW_ALLOW_HIGHDPI);
    if (mWindow == nullptr) {
        printf("Window could not be created!\nSDL Error: %s\n", SDL_GetError());
        printf("\n");
        return false;
    }
    setWindowIcon();

    mRenderer = rendererChoice.create(mWindow);
    if (mRenderer == nullptr) {
        printf("Renderer could not be created!\nSDL Error: %s\n", SDL_GetError());
        success = false;
    } else {
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
        // Everything drawn to the window is scaled up from the logical screen.
        SDL_RenderSetLogicalSize(mRenderer, SCREEN_WIDTH, SCREEN_HEIGHT);
        // Whole-number scaling keeps the pixels square and crisp in the fullscreen modes,
        // letterboxed; the windowed sizes are whole multiples already.
        SDL_RenderSetIntegerScale(mRenderer, SDL_TRUE);
        // Translucent boxes (the logo fade, menu backgrounds) blend with what is below.
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
        mFramePacer.setDisplayMayPace(!isSoftwareRenderer(mRenderer));
    }

    if (!createRenderTargets()) success = false;

    printf("\n");
    return success;
}

bool GameDirector::createRenderTargets() {
    // Without a renderer each of them fails with its own message. Every target is opaque all over
    // (each screen clears it first), so it is copied without blending.
    bool success = true;
    const Uint32 format = renderTargetFormat(mRenderer, mWindow);
    auto createTarget = [this, &success, format](Uint32 w, Uint32 h, const char* name) {
        SDL_Texture* target = SDL_CreateTexture(mRenderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
        if (target == nullptr) {
            printf("%s could not be created!\nSDL Error: %s\n", name, SDL_GetError());
            success = false;
        } else {
            SDL_SetTextureBlendMode(target, SDL_BLENDMODE_NONE);
        }
        return target;
    };
    mBackbuffer = createTarget(SCREEN_WIDTH, SCREEN_HEIGHT, "Backbuffer");
    mTitleSurface = createTarget(TITLE_SURFACE_WIDTH, TITLE_SURFACE_HEIGHT, "TitleSurface");
    mInstructionsSurface = createTarget(SCREEN_WIDTH, SCREEN_HEIGHT, "InstructionsSurface");
    return success;
}

void GameDirector::handleRenderReset(const SDL_Event& event) {
    if (event.type != SDL_RENDER_TARGETS_RESET && event.type != SDL_RENDER_DEVICE_RESET) return;
    if (event.type == SDL_RENDER_DEVICE_RESET) {
        // Every texture went with the device: the targets are made anew, the images uploaded again.
        for (SDL_Texture* target : {mBackbuffer, mTitleSurface, mInstructionsSurface, mBackdrop})
            if (target != nullptr) SDL_DestroyTexture(target);
        mBackdrop = nullptr;  // made again at its next use
        createRenderTargets();
        reloadTextures();
    }
    // Events are read between frames, the window being the target, and most screens draw their
    // target anew every frame. What is kept from one frame to the next is put back: the title
    // background, painted once per visit, and the last play frame that the pause menu lies over,
    // its backdrops drawn anew rather than copied from their lost target, its bands where they
    // stood.
    mBackdropAlpha = BACKDROP_NOT_DRAWN;
    if (mTexture[TEXTURE_TITLE].texture->getWidth() > 0) paintTitleSurface();
    SDL_SetRenderTarget(mRenderer, mBackbuffer);
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    if (mGamePaused && mTexture[TEXTURE_GAME_BG].texture->getWidth() > 0) drawPlayField();
    SDL_SetRenderTarget(mRenderer, nullptr);
}

// The picture the desktop shows for the window (task bar, window switcher): the game folder's
// 64 px icon. Without it the desktop shows its own default, so a missing or damaged icon is not
// worth a message.
void GameDirector::setWindowIcon() {
    const std::string path = mGameFolder + "/" + WINDOW_ICON_PATH;
    int width = 0;
    int height = 0;
    const char* reason = nullptr;
    unsigned char* pixels = decodeImageFile(path.c_str(), &width, &height, &reason);
    if (pixels == nullptr) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 8 * IMAGE_BYTES_PER_PIXEL,
                                                           IMAGE_BYTES_PER_PIXEL * width, SDL_PIXELFORMAT_RGBA32);
    if (icon != nullptr) {
        SDL_SetWindowIcon(mWindow, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
}

void GameDirector::changeFullScreenMode() {
    switch (mFullScreenMode) {
        case 0:
            mFullScreenMode = SDL_WINDOW_FULLSCREEN;
            break;
        case SDL_WINDOW_FULLSCREEN:
            mFullScreenMode = SDL_WINDOW_FULLSCREEN_DESKTOP;
            break;
        default:  // the desktop mode, and any value no menu ever set
            mFullScreenMode = 0;
            break;
    }
}

void GameDirector::applyDisplaySettings() {
    SDL_SetWindowFullscreen(mWindow, mFullScreenMode);
    SDL_SetWindowSize(mWindow, SCREEN_WIDTH * mWindowSize, SCREEN_HEIGHT * mWindowSize);
    showCursorForDisplayMode();
}

void GameDirector::showCursorForDisplayMode() {
    // Over a fullscreen picture the pointer only hides part of it.
    SDL_ShowCursor(mFullScreenMode == 0 ? SDL_ENABLE : SDL_DISABLE);
}

void GameDirector::copyBackbufferToWindow() {
    SDL_SetRenderTarget(mRenderer, nullptr);
    // In the fullscreen modes the picture is letterboxed: the bars are cleared, not left over.
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    SDL_RenderCopy(mRenderer, mBackbuffer, nullptr, nullptr);
}

void GameDirector::presentBackbuffer() {
    copyBackbufferToWindow();
    presentFrame();
}
