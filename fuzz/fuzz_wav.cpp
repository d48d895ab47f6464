// SPDX-License-Identifier: MIT
// VA_LoadSound on arbitrary bytes as a WAV file, then one device buffer of the result mixed in, so
// a record whose length does not match its buffer shows.
#include <cstdint>
#include <vector>

#include "audio/vesk_audio.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VA_Sound_t* sound = VA_LoadSound(writeFuzzInput(data, size));
    if (sound->length > 0 && sound->buffer == nullptr) __builtin_trap();
    std::vector<Uint8> stream(VA_BUFFER_FRAMES * VA_DEVICE_CHANNELS * sizeof(Sint16));
    VA_PlaySound(sound, 1);
    audioCallback(nullptr, stream.data(), int(stream.size()));
    VA_DeleteSound(sound);
    return 0;
}
