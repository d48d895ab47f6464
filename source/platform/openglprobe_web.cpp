// SPDX-License-Identifier: MIT
// OpenGlProbe in a browser page asks nothing: a page starts no process, and the game draws with
// SDL's software renderer into the canvas there (gamerenderer_web.cpp).
#include "platform/openglprobe.h"

OpenGlProbe::~OpenGlProbe() {}

void OpenGlProbe::start(const std::string&) {}

std::string OpenGlProbe::renderer(Uint32) {
    return std::string();
}

void OpenGlProbe::reap() {}
