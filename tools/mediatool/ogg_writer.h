// SPDX-License-Identifier: MIT
// Encoding the music tracks to Ogg Vorbis with libvorbisenc.
#pragma once

#include <string>

#include "synth.h"

// Encodes a stereo buffer at SYNTH_SAMPLE_RATE with a fixed quality and a fixed stream serial
// number, so the same buffer always gives the same file. The decoded length is exactly
// buffer.frames() (the last page's granule position says where the track ends).
bool writeOgg(const std::string& path, const StereoBuffer& buffer);
