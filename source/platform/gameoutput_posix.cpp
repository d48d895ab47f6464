// SPDX-License-Identifier: MIT
// The game's output on POSIX systems: standard output as it was given.
#include "platform/gameoutput.h"

void routeGameOutput() {}
