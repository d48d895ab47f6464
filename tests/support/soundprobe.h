// SPDX-License-Identifier: MIT
// Which of the game's sounds the rules started: long silent records stand in for the game's own,
// so none of them ends by itself while a test looks, and the mixer is asked which channels hold
// them.
#pragma once

#include <SDL2/SDL.h>

#include <initializer_list>
#include <map>

#include "audio/vesk_audio.h"
#include "game/gamedirector.h"

class SoundProbe {
public:
    // Frees every mixer channel and puts probes in place of `sounds`.
    SoundProbe(GameDirector& game, std::initializer_list<Uint8> sounds);
    // Puts the game's own records back.
    ~SoundProbe();
    SoundProbe(const SoundProbe&) = delete;
    SoundProbe& operator=(const SoundProbe&) = delete;

    // How many channels play `sound` (one of the probed ones) now; those channels are freed, so
    // the next call counts the starts after this one.
    int takeStarts(Uint8 sound);

private:
    static VA_Sound_t* makeProbe();

    GameDirector& mGame;
    std::map<Uint8, VA_Sound_t*> mOwn;  // the game's records, by sound index
};
