// SPDX-License-Identifier: MIT
// The media tool turns the sources in assets/ into the game's pictures, sounds and music.
// Each builder writes its files below the given media folder (gfx/, sound/, music/) and returns
// false after printing what went wrong. Output is byte-identical from run to run.
#pragma once

#include <string>

bool buildGraphics(const std::string& assetsDir, const std::string& mediaDir);
bool buildSounds(const std::string& assetsDir, const std::string& mediaDir);
bool buildMusic(const std::string& assetsDir, const std::string& mediaDir);
// The desktop icons, media/icon.png and media/icons/brewquake-N.png (the game reads one of them
// for its window).
bool buildIcon(const std::string& assetsDir, const std::string& mediaDir);
