// SPDX-License-Identifier: MIT
// rand() and srand() of the Windows build: glibc's sequence, so that a seeded game plays as on
// Linux. Linked into the executable ahead of the C runtime's own, whose rand() stops at 32767.
#include <cstdlib>

#include "platform/glibcrandom.h"

extern "C" int rand(void) {
    return glibcRandom();
}

extern "C" void srand(unsigned seed) {
    glibcSeed(seed);
}
