// SPDX-License-Identifier: MIT
// The system's requests to end the game: a logout or a shutdown, kill, Ctrl-C in a terminal (on a
// POSIX system SIGHUP, SIGTERM and SIGINT). Unlike a window close, which the pause screen may
// hold, such a request ends the session from whatever the game is doing, with its data files
// saved: the director's event reading asks closeRequested(), and its blocking fades and waits
// are cut short by it.
#pragma once

// From here on a request is only noted, and one noted before is forgotten; SDL's own handling,
// which would make a request a window close, stays off. A request the process was started to
// ignore (nohup, a job in the background) stays ignored. GameDirector::initSDL calls it before
// SDL_Init.
void watchCloseRequests();
// The handling the process had before comes back, and a noted request is forgotten. The
// director's destructor calls it once the data files are saved.
void unwatchCloseRequests();
// True once a request has come while watched.
bool closeRequested();
