// SPDX-License-Identifier: MIT
// VA_LoadMusic on arbitrary bytes as an Ogg Vorbis file, then the whole track streamed through the
// callback once, decoded ahead before every buffer, so whatever the decoder makes of the file's
// packets is played.
#include <cstdint>
#include <vector>

#include "audio/vesk_audio.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VA_Music_t* music = VA_LoadMusic(writeFuzzInput(data, size));
    if (music->samples > 0 && music->stream == nullptr) __builtin_trap();
    std::vector<Uint8> stream(VA_BUFFER_FRAMES * VA_DEVICE_CHANNELS * sizeof(Sint16));
    VA_PlayMusic(music, 0);
    while (VA_GetMusicState() == VA_MUSIC_PLAYING) {
        VA_FillMusicRing();
        audioCallback(nullptr, stream.data(), int(stream.size()));
    }
    VA_DeleteMusic(music);
    return 0;
}
