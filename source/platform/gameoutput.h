// SPDX-License-Identifier: MIT
// Where the game's printed lines (the file check, warnings, the data files' messages, --help)
// go. On a POSIX system standard output is what the player or a launcher gave. A Windows game has
// no console window of its own: its lines go to the console it was started from, to wherever its
// output was redirected, or else to brewquake.log in the player's folder. brewquakeMain calls it
// first, before anything is printed.
#pragma once

// The name of the log file of a game started without a console.
const char* const GAME_LOG_FILE = "brewquake.log";

void routeGameOutput();
