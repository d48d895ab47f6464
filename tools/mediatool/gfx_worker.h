// SPDX-License-Identifier: MIT
// The office worker, drawn from a few shapes so that play, death and the intro pictures show
// the same person: round head with dark hair, white shirt and red tie, dark trousers.
// Every picture is 24 x 24, facing right (the caller mirrors it for the left).
#pragma once

#include "gfx_canvas.h"

enum class WorkerPose {
    STAND,      // facing the viewer, arms down, idle bob
    WALK,       // side view, arm swinging
    FIRE_SIDE,  // side view, gadget raised forward
    FIRE_UP,    // facing the viewer, gadget raised straight up
    SHOUT,      // facing the viewer, both arms thrown up, mouth open
    POCKETS,    // facing the viewer, both hands patting the trouser pockets
    ANGRY,      // side view, fists up, frowning
    MUG,        // side view, holding a mug out in front
};
enum class WorkerLegs { STAND, WALK, KICK };

// Frame f (0-3) of the upper body; extraHit puts a steaming cup on the head.
Canvas workerBody(const Palette& pal, WorkerPose pose, int f, bool extraHit = false);
// Frame f (0-3) of the legs.
Canvas workerLegs(const Palette& pal, WorkerLegs legs, int f);
// The whole worker knocked out (for the death sheet); upsideDown turns it over.
Canvas workerTumbling(const Palette& pal, bool upsideDown);
// Legs under body, as one picture.
Canvas workerWhole(const Palette& pal, WorkerPose pose, WorkerLegs legs, int f);
