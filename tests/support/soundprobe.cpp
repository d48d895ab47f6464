// SPDX-License-Identifier: MIT
// Test support: sound probes (see soundprobe.h).
#include "support/soundprobe.h"

namespace {

// Ten seconds: far longer than any test takes between a start and its question.
const Uint32 PROBE_FRAMES = 10 * VA_DEVICE_FREQ;

int busyChannels() {
    int n = 0;
    for (int i = 0; i < VA_MAX_CHANNELS; i++) n += VA_GetChannelState(i) != VA_CHANNEL_FREE ? 1 : 0;
    return n;
}

}  // namespace

SoundProbe::SoundProbe(GameDirector& game, std::initializer_list<Uint8> sounds) : mGame(game) {
    VA_StopChannel(VA_ALL_CHANNELS);
    for (Uint8 s : sounds) {
        mOwn[s] = mGame.mSound[s].sound;
        mGame.mSound[s].sound = makeProbe();
    }
}

SoundProbe::~SoundProbe() {
    for (const auto& own : mOwn) {
        VA_DeleteSound(mGame.mSound[own.first].sound);
        mGame.mSound[own.first].sound = own.second;
    }
}

int SoundProbe::takeStarts(Uint8 sound) {
    // Paused, no channel ends on the audio thread between the two counts; deleting the probe
    // frees exactly the channels that hold it.
    VA_PauseChannel(VA_ALL_CHANNELS);
    const int before = busyChannels();
    VA_DeleteSound(mGame.mSound[sound].sound);
    const int after = busyChannels();
    mGame.mSound[sound].sound = makeProbe();
    VA_ResumeChannel(VA_ALL_CHANNELS);
    return before - after;
}

VA_Sound_t* SoundProbe::makeProbe() {
    const Uint32 bytes = PROBE_FRAMES * VA_DEVICE_CHANNELS * Uint32(sizeof(Sint16));
    return new VA_Sound_t{bytes, static_cast<Uint8*>(SDL_calloc(bytes, 1))};
}
