// SPDX-License-Identifier: MIT
// The game reads every medium from a file, so each harness hands its input over as one: a scratch
// file of this process (in /dev/shm when there is one), rewritten for every input and removed at exit.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline const char* fuzzInputPath() {
    static const std::string path = [] {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string p = std::string(dir) + "/brewquake-fuzz-" + std::to_string(getpid());
        std::atexit([] { std::remove(fuzzInputPath()); });
        return p;
    }();
    return path.c_str();
}

inline const char* writeFuzzInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(fuzzInputPath(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return fuzzInputPath();
}
