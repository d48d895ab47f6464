// SPDX-License-Identifier: MIT
// The devices around play: game controllers and their hot-plug, window focus, the audio device
// coming and going.
#include <cstdio>
#include <string>

#include "audio/vesk_audio.h"
#include "game/gamedirector.h"
#include "platform/playerfolder.h"
#include "platform/regularfile.h"

void GameDirector::readControllerMappings() {
    // SDL has read its own database and SDL_GAMECONTROLLERCONFIG already; a player's file adds
    // to them and wins for the pads it names.
    const std::string path = userMappingsFile();
    if (path.empty()) return;
    SDL_RWops* file = openRegularFileRW(path);
    if (file == nullptr) return;
    const int added = SDL_GameControllerAddMappingsFromRW(file, 1);
    if (added < 0)
        printf("Warning: Unable to read controller mappings from %s!\nSDL Error: %s\n", path.c_str(), SDL_GetError());
    else
        printf("%i controller mappings read from %s\n", added, path.c_str());
}

void GameDirector::openController(int deviceIndex) {
    if (mGameControllerFound) return;
    // A pad SDL has a mapping for is read through it, so that its buttons have the numbers the
    // rules ask for whatever the pad itself calls them; any other device is read as it is.
    mGamePad = SDL_IsGameController(deviceIndex) ? SDL_GameControllerOpen(deviceIndex) : nullptr;
    mGameController = mGamePad != nullptr ? SDL_GameControllerGetJoystick(mGamePad) : SDL_JoystickOpen(deviceIndex);
    if (mGameController == nullptr) {
        printf("Warning: Unable to open game controller!\nSDL Error: %s\n", SDL_GetError());
        if (mGamePad != nullptr) SDL_GameControllerClose(mGamePad);
        mGamePad = nullptr;
        return;
    }
    mGameControllerFound = true;
    printf("%i joysticks were found.\n", SDL_NumJoysticks());
    printf("%i buttons\n", SDL_JoystickNumButtons(mGameController));
    if (mGamePad != nullptr) printf("Game controller: %s\n", SDL_GameControllerName(mGamePad));

    // The rumble is set up but the game never plays an effect.
    mControllerHaptic = SDL_HapticOpenFromJoystick(mGameController);
    if (mControllerHaptic == nullptr) {
        printf("Warning: Controller does not support haptics!\nSDL Error: %s\n", SDL_GetError());
    } else {
        printf("Haptics detected\n");
        if (SDL_HapticRumbleInit(mControllerHaptic) < 0)
            printf("Warning: Unable to initialize rumble!\nSDL Error: %s\n", SDL_GetError());
    }
}

void GameDirector::closeController() {
    if (mControllerHaptic != nullptr) SDL_HapticClose(mControllerHaptic);
    if (mGamePad != nullptr)
        SDL_GameControllerClose(mGamePad);  // with its joystick
    else if (mGameController != nullptr)
        SDL_JoystickClose(mGameController);
    mControllerHaptic = nullptr;
    mGamePad = nullptr;
    mGameController = nullptr;
    mGameControllerFound = false;
}

void GameDirector::pauseLivePlay() {
    // The demo is never paused, and outside play there is nothing to stop; nor while the start
    // banner crosses, which nothing else interrupts either.
    if (mGameStatus != GAME_STATE_PLAYING || mDemo.enabled || mPlayFieldDrawOnly || mGamePaused) return;
    mGamePaused = true;
    if (VA_GetMusicState() == VA_MUSIC_PLAYING) VA_PauseMusic();
}

void GameDirector::handleDeviceEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_JOYDEVICEADDED:
            // At start-up SDL also announces the pads already there, the open one among them.
            if (!mGameControllerFound) openController(event.jdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            if (!mGameControllerFound || event.jdevice.which != SDL_JoystickInstanceID(mGameController)) break;
            printf("Warning: Game controller removed!\n");
            closeController();
            pauseLivePlay();
            // Another pad still plugged in takes over; without one the keyboard plays on.
            for (int i = 0; i < SDL_NumJoysticks() && !mGameControllerFound; i++) openController(i);
            break;
        case SDL_WINDOWEVENT:
            // The player has turned to another window: play waits for them.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pauseLivePlay();
            break;
        case SDL_AUDIODEVICEREMOVED:
            // Only the mixer's own device matters, and only once it has really stopped: SDL gives
            // a device opened again (at a state change) the number of the lost one, and a removal
            // still queued then names the new device.
            if (event.adevice.iscapture == 0 && VA_DeviceRemoved(event.adevice.which))
                printf("Warning: Audio device removed! The game goes on without sound.\n");
            break;
        case SDL_AUDIODEVICEADDED:
            // Likewise a device that plays is kept.
            if (event.adevice.iscapture == 0) reopenAudioDevice();
            break;
        default:
            break;
    }
}

void GameDirector::reopenAudioDevice() {
    if (VA_ReopenDevice()) printf("Audio device opened\n");
}

