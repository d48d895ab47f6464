// SPDX-License-Identifier: MIT
// Audio fixtures written by the tests and the benchmarks themselves: small WAV files and Ogg
// Vorbis tracks made from known samples.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// Writes a PCM WAV file. data holds the sample bytes as the file stores them (little-endian,
// interleaved); bits is 8 or 16.
bool writeWav(const std::string& path, int rate, int channels, int bits, const std::vector<Uint8>& data);

// Encodes interleaved signed 16-bit samples as an Ogg Vorbis file, with the given tags
// ("NAME=value") in its comment header.
bool writeOgg(const std::string& path, int rate, int channels, const std::vector<Sint16>& samples,
              const std::vector<std::string>& tags = {});

// What the decoder makes of an Ogg Vorbis file: its first maxFrames sample frames (all of them
// by default), interleaved as the file's channels; empty for a file it cannot read.
std::vector<Sint16> decodeOgg(const std::string& path, size_t maxFrames = SIZE_MAX);

// frames sample frames of a sine tone on every channel, as interleaved 16-bit values.
std::vector<Sint16> sineTone(int rate, int channels, int frames, double hz, double amplitude);

// The sample frames each Vorbis packet of the file decodes to, in order: where the decoder's steps
// fall. Empty for a file it cannot read.
std::vector<int> oggPacketFrames(const std::string& path);

// Damages an Ogg Vorbis file in place: every audio packet from the given one on (0 is the first)
// is overwritten with 0xff bytes, which the decoder takes for packets that are not audio and skips.
bool damageOggPackets(const std::string& path, int firstDamaged);

// Rewrites the granule position of the file's last packet, and so of its last page, where a reader
// finds the file's length: a file whose pages hold more (or less) than it says.
bool setOggLength(const std::string& path, Sint64 frames);
