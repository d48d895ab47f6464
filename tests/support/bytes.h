// SPDX-License-Identifier: MIT
// Whole files of bytes for the tests of the data files: read, written, and put together from
// little-endian words as the game stores them.
#pragma once

#include <SDL2/SDL.h>

#include <initializer_list>
#include <string>
#include <vector>

using Bytes = std::vector<Uint8>;

// Empty when there is no such file.
Bytes readBytes(const std::string& path);
// A new file: whatever was at `path` (a file, a link) goes first.
void writeBytes(const std::string& path, const Bytes& bytes);
Bytes le32(Uint32 v);
Bytes concat(std::initializer_list<Bytes> parts);
// score.bin holding `hiscore`, as the game saves it: the score, its check word, a spare word of 0.
Bytes scoreFile(Uint32 hiscore);
