// SPDX-License-Identifier: MIT
// The busiest play field the pools allow: all 75 balloon slots live and moving, 50 bullets in
// flight, 5 items and 10 smart sprites, set up directly through the objects' init.
#pragma once

#include "game/gamedirector.h"

struct FieldCounts {
    int movingBalloons;
    int bullets;
    int items;
    int smartSprites;
    int popping;  // balloons playing their pop animation
};

// Starts real play (banner gone, draw-only mode off), fills every pool and keeps the player
// alive and invulnerable, so a touch costs the rules their full test but never the shake and
// the death sequence.
void fillWorstField(GameDirector& g);

// Puts back whatever the last tick took away: free, popping, new or stopped balloons, spent
// bullets, items and smart sprites, a time stop or explosions from a collected item, and the
// player's invulnerability. Every tick after it sees the full field.
void refillWorstField(GameDirector& g);

FieldCounts countField(GameDirector& g);

// Every text of the play screen on top of the worst field: scores, a fractional multiplier, the
// stage message on its way and the time stop message; a score halfway through the backdrop's
// fade, so both of its layers are blended.
void showEveryMessage(GameDirector& g);

// One pass of the playing loop's drawing: clear the back buffer, draw the field, copy it to the
// window and present (the dummy driver's present is the renderer's flush, no display wait).
void drawPlayFrame(GameDirector& g);

// Spreads balloons over the upper field and bullets over the rows below them, so no bullet
// touches a balloon and the collision test runs all 75 x 50 pairs.
void fillFieldWithoutHits(GameDirector& g);
