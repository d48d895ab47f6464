// SPDX-License-Identifier: MIT
// rand() and srand() of the web build: glibc's sequence, so that a seeded game (the attract demo
// among them) plays in the browser as on Linux. Emscripten's C library draws other numbers; these
// definitions are linked ahead of its own.
#include <cstdlib>

#include "platform/glibcrandom.h"

extern "C" int rand(void) {
    return glibcRandom();
}

extern "C" void srand(unsigned seed) {
    glibcSeed(seed);
}
