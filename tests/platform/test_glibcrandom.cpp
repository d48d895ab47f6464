// SPDX-License-Identifier: MIT
// The game's own copy of glibc's rand(), which the builds whose C library draws other numbers
// use: here it must draw exactly what this machine's glibc draws.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/glibcrandom.h"

TEST(GlibcRandom, DrawsWhatGlibcDrawsForEverySeed) {
#ifndef __GLIBC__
    GTEST_SKIP() << "this C library is not glibc: nothing to compare with";
#endif
    // 0 counts as 1; the large ones go past the seeding's modulus and past 2^31.
    const unsigned seeds[] = {0, 1, 2, 7, 12345, 1766342400u, 2147483646u, 2147483647u, 2147483648u, 4294967295u};
    for (unsigned seed : seeds) {
        SCOPED_TRACE(seed);
        srand(seed);
        glibcSeed(seed);
        int differing = 0;
        for (int i = 0; i < 5000; i++) differing += rand() != glibcRandom();
        EXPECT_EQ(differing, 0);
    }
}
