// SPDX-License-Identifier: MIT
// Which OpenGL rasterisers run on the CPU; the probe that asks the machine is openglprobe_<system>.cpp.
#include "platform/openglprobe.h"

#include <algorithm>
#include <cctype>

namespace {

// Rasterisers that run on the CPU: Mesa's llvmpipe and softpipe, its older swrast (whose
// renderer string is "Software Rasterizer").
const char* const SOFTWARE_RASTERISERS[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer"};

}  // namespace

bool isSoftwareOpenGl(const std::string& glRenderer) {
    std::string lower = glRenderer;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* name : SOFTWARE_RASTERISERS) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}
