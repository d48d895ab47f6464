// SPDX-License-Identifier: MIT
// The player's own folders, and whether a folder can keep the saves. GameDirector::setFileList
// asks where the high score and settings can go before anything is read: the game folder's data/
// when it takes new files, else the player's folder; readControllerMappings asks for the
// player's pad mappings file.
#pragma once

#include <string>

// The name of the game's folder among the player's folders.
const char* const USER_FOLDER_NAME = "brewquake";
// The player's own pad mappings, in the format of SDL's gamecontrollerdb.txt.
const char* const CONTROLLER_MAPPINGS_FILE = "gamecontrollerdb.txt";

// True when `dir` is a folder in which new files can be made and renamed; a missing folder is made
// first (its parent must allow it). False for a read-only folder or file system, or a plain file.
bool folderTakesSaves(const std::string& dir);

// The player's own folder for the game's saves, made when missing: the player's data folder of
// the system (~/.local/share/brewquake, $XDG_DATA_HOME/brewquake when that names a folder). Empty,
// with the reason in SDL_GetError, when there is none (no home folder, or it cannot be written).
std::string userSaveFolder();

// The player's pad mappings file, in the player's configuration folder of the system
// (~/.config/brewquake/gamecontrollerdb.txt, below $XDG_CONFIG_HOME when that names a folder);
// empty when the player has no such folder. Only read, never made.
std::string userMappingsFile();
