// SPDX-License-Identifier: MIT
// The session on POSIX systems: the saves are made at shut-down and are on the disk once renamed;
// the end of the process is the end of the game.
#include "platform/session.h"

bool savesOnEveryChange() {
    return false;
}

void savesWritten() {}

void sessionEnded(int) {}
