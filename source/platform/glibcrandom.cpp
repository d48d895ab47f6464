// SPDX-License-Identifier: MIT
// glibc's rand() sequence, for the builds whose C library draws others.
#include "platform/glibcrandom.h"

#include <cstdint>

namespace {

const int STATE_WORDS = 34;        // the generator's memory: i - 31 and i - 3 back, and the seed's
const int LONG_LAG = 31;
const int SHORT_LAG = 3;
const int DISCARDED = 310;         // results thrown away after seeding
// The seeding multiplies by 16807 modulo 2^31 - 1 the way glibc does it, in Schrage's steps, which
// differ from the plain product for a seed at or above the modulus.
const int64_t MODULUS = 2147483647;
const int64_t MULTIPLIER = 16807;
const int64_t QUOTIENT = 127773;  // MODULUS / MULTIPLIER
const int64_t REMAINDER = 2836;   // MODULUS % MULTIPLIER

uint32_t gState[STATE_WORDS];
int gNext = 0;  // the word made next, in the ring of the last STATE_WORDS words

uint32_t nextWord() {
    const int longAgo = (gNext + STATE_WORDS - LONG_LAG) % STATE_WORDS;
    const int shortAgo = (gNext + STATE_WORDS - SHORT_LAG) % STATE_WORDS;
    gState[gNext] = gState[longAgo] + gState[shortAgo];
    const uint32_t word = gState[gNext];
    gNext = (gNext + 1) % STATE_WORDS;
    return word;
}

// An unseeded rand() draws as if seeded with 1.
struct SeededAtStart {
    SeededAtStart() { glibcSeed(1); }
} gSeededAtStart;

}  // namespace

void glibcSeed(unsigned seed) {
    // The seed is taken as a signed 32-bit word, as glibc keeps it.
    int32_t word = int32_t(seed == 0 ? 1 : seed);
    gState[0] = uint32_t(word);
    for (int i = 1; i < LONG_LAG; i++) {
        const int64_t next = MULTIPLIER * (word % QUOTIENT) - REMAINDER * (word / QUOTIENT);
        word = int32_t(next < 0 ? next + MODULUS : next);
        gState[i] = uint32_t(word);
    }
    // Only the first 31 words come from the multiplier; the next three repeat the first three.
    for (int i = LONG_LAG; i < STATE_WORDS; i++) gState[i] = gState[i - LONG_LAG];
    gNext = 0;
    for (int i = 0; i < DISCARDED; i++) nextWord();
}

int glibcRandom() {
    return int(nextWord() >> 1);
}
