// SPDX-License-Identifier: MIT
// Writing finished audio: 16-bit WAV files for the sound effects and Ogg Vorbis for the music.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "synth.h"

// Converts a stereo buffer to interleaved signed 16-bit samples (values beyond -1..1 are clipped).
std::vector<int16_t> toPcm16(const StereoBuffer& buffer);

// Writes a canonical 44-byte-header PCM WAV: 16-bit, stereo, SYNTH_SAMPLE_RATE.
bool writeWav(const std::string& path, const std::vector<int16_t>& interleaved);
