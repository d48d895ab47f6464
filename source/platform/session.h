// SPDX-License-Identifier: MIT
// What the system around the game is told of its saves and of its end. A desktop needs nothing:
// a save is on the disk once renamed, the game saves again at its shut-down, and the process
// ending says the rest. A browser page keeps the saves in the browser's own storage, which takes
// a copy of the saves' folder when asked; and a tab is reloaded or closed at any moment without
// the game's shut-down, so the saves are made as they change, and the page learns when the game
// has ended (it offers another).
#pragma once

// True where the game may be ended without its shut-down: the director then saves the high score
// and the settings after each state's visit and when the options are applied, not only at the end.
bool savesOnEveryChange();

// After a data file was saved (or made): the web copies the saves' folder into the browser's
// storage, in the background.
void savesWritten();

// brewquakeMain's last word, with the executable's exit status.
void sessionEnded(int status);
