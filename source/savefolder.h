// SPDX-License-Identifier: MIT
// Where the high score and settings can be kept: the game folder's data/ when it takes new files,
// else the player's own folder. Called by GameDirector::setFileList before anything is read.
#pragma once

#include <string>

// True when `dir` is a folder in which new files can be made and renamed; a missing folder is made
// first (its parent must allow it). False for a read-only folder or file system, or a plain file.
bool folderTakesSaves(const std::string& dir);

// The player's own folder for the game's saves, SDL's per-user data folder (normally
// ~/.local/share/brewquake), made when missing; no trailing separator. Empty, with the reason in
// SDL_GetError, when there is none (no home folder, or it cannot be written).
std::string userSaveFolder();
