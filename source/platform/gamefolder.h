// SPDX-License-Identifier: MIT
// Where the game folder is, whose data/ and media/ the game reads: found from the folder of the
// running executable. GameDirector::setExecutablePath asks once at start-up.
#pragma once

#include <string>

// The folder of the executable started as `startedAs` (argv[0]), without a trailing separator.
// A launcher link to the executable (/usr/games/brewquake) leads to the executable's own folder.
// A bare command name (found on the search path) says nothing about where the game lives: the
// system is asked, and when it cannot tell, the name itself is taken as the folder.
std::string executableFolder(const std::string& startedAs);

// The game folder of the executable folder `exeFolder`, without a trailing separator. On a POSIX
// system the executable lies in the game folder's bin/ ("exeFolder/.."). On Windows the portable
// zip keeps it beside media/ in the game folder itself; a build's game folder has it in bin/ as
// on POSIX, and so does any folder without media/ beside the executable.
std::string gameFolderOf(const std::string& exeFolder);

// The file of the running executable, links resolved; empty when the system cannot tell.
std::string runningExecutable();
