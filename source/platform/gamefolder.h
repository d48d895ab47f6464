// SPDX-License-Identifier: MIT
// Where the game folder is: the folder of the running executable, whose ../data and ../media the
// game reads. GameDirector::setExecutablePath asks once at start-up.
#pragma once

#include <string>

// The folder of the executable started as `startedAs` (argv[0]), without a trailing separator.
// A launcher link to the executable (/usr/games/brewquake) leads to the executable's own folder.
// A bare command name (found on the search path) says nothing about where the game lives: the
// system is asked, and when it cannot tell, the name itself is taken as the folder.
std::string executableFolder(const std::string& startedAs);

// The file of the running executable, links resolved; empty when the system cannot tell.
std::string runningExecutable();
