// SPDX-License-Identifier: MIT
// How the game opens a file to read it: only a regular file is read. A FIFO where a file should
// be would block the game in its read for ever, a directory or a device would be read as
// nonsense; each is refused as a file that cannot be opened. Every reader of the game's files
// (the media check and loaders, the data files, the pad mappings) opens them through here.
#pragma once

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

// `path` opened for reading in binary mode, or null with the reason in SDL_GetError when it
// cannot be opened or is not a regular file. Never blocks, whatever lies at `path`.
FILE* openRegularFile(const std::string& path);

// The same, as an SDL stream that closes the file with itself.
SDL_RWops* openRegularFileRW(const std::string& path);
