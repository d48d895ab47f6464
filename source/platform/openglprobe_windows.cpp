// SPDX-License-Identifier: MIT
// OpenGlProbe on Windows asks nothing: the game draws with Direct3D 11 there, and tells a
// software device from the device itself (gamerenderer_windows.cpp).
#include "platform/openglprobe.h"

OpenGlProbe::~OpenGlProbe() {}

void OpenGlProbe::start(const std::string&) {}

std::string OpenGlProbe::renderer(Uint32) {
    return std::string();
}

void OpenGlProbe::reap() {}
