// SPDX-License-Identifier: MIT
// The session in a browser page (web/brewquake.js is the page's side): the saves' folder is the
// browser's IndexedDB, mounted and read back by the page before the game starts, copied back after
// every save; the end of the game is told to the page through Module.onGameEnded.
#include "platform/session.h"

#include <emscripten.h>

bool savesOnEveryChange() {
    return true;
}

// The copy runs in the background and ends by itself; a save made while one runs is copied by the
// next. Outside a page (the unit tests under node) there is no IndexedDB and nothing is copied.
void savesWritten() {
    EM_ASM({
        if (typeof Module.syncSaves == 'function') Module.syncSaves();
    });
}

void sessionEnded(int status) {
    EM_ASM(
        {
            if (typeof Module.onGameEnded == 'function') Module.onGameEnded($0);
        },
        status);
}
