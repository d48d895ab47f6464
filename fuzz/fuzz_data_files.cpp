// SPDX-License-Identifier: MIT
// score.bin, demo.bin and config.bin read through the director's own reading code: the first byte
// of an input picks the file, the rest is its content. Each file read must leave the members as
// the bytes say (shorter files keep the defaults for the missing fields, config values outside the
// menus' choices fall back to their defaults), and saving them then reading them again must give
// the same members.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "constants.h"
#include "game/gamedirector.h"

namespace fs = std::filesystem;

namespace {

GameDirector* director = nullptr;
std::string dataDir;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    check(f != nullptr);
    if (size > 0) check(std::fwrite(data, 1, size, f) == size);
    std::fclose(f);
}

Uint32 le32(const uint8_t* data, size_t size, size_t at) {
    Uint32 v = 0;
    for (size_t i = 0; i < 4; i++) v |= Uint32(at + i < size ? data[at + i] : 0) << (8 * i);
    return v;
}

void score(const uint8_t* data, size_t size) {
    writeFile(dataDir + "/score.bin", data, size);
    check(director->readScoreFile());
    Uint32 expected[TOTAL_SCORE_DATA];
    for (size_t w = 0; w < TOTAL_SCORE_DATA; w++)
        expected[w] = size >= 4 * (w + 1) ? le32(data, size, 4 * w) : 0;  // a cut word is not read
    check(std::memcmp(expected, director->mScoreDataFile, sizeof expected) == 0);
    director->writeScoreFile();
    check(fs::file_size(dataDir + "/score.bin") == 4 * TOTAL_SCORE_DATA);
    check(director->readScoreFile());
    check(std::memcmp(expected, director->mScoreDataFile, sizeof expected) == 0);
}

void demo(const uint8_t* data, size_t size) {
    writeFile(dataDir + "/demo.bin", data, size);
    check(director->readDemoFile());
    const size_t record = sizeof(director->mDemo.dataFile[0]);
    for (size_t r = 0; r < TOTAL_DEMO_DATA; r++) {
        uint8_t expected[6] = {0, 0, 0, 0, 0, 0};
        if (size >= record * (r + 1)) std::memcpy(expected, data + record * r, record);
        check(std::memcmp(expected, &director->mDemo.dataFile[r], record) == 0);
    }
    director->writeDemoFile();
    check(fs::file_size(dataDir + "/demo.bin") == record * TOTAL_DEMO_DATA);
}

void config(const uint8_t* data, size_t size) {
    writeFile(dataDir + "/config.bin", data, size);
    check(director->readConfigFile());
    const Uint32 mode = director->mFullScreenMode;
    const Uint8 scale = director->mWindowSize;
    check(mode == 0 || mode == SDL_WINDOW_FULLSCREEN || mode == SDL_WINDOW_FULLSCREEN_DESKTOP);
    check(scale >= WINDOW_SIZE_MIN && scale <= WINDOW_SIZE_MAX);
    if (size >= 4 && mode != le32(data, size, 0)) check(mode == DEFAULT_FULLSCREEN_MODE);
    if (size >= 5 && scale != data[4]) check(scale == DEFAULT_WINDOW_SIZE);
    director->writeConfigFile();
    check(fs::file_size(dataDir + "/config.bin") == 5);
    check(director->readConfigFile());
    check(director->mFullScreenMode == mode && director->mWindowSize == scale);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reading code reports every file it opens on standard output.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    const char* tmp = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string root = std::string(tmp) + "/brewquake-fuzz-data-" + std::to_string(getpid());
    dataDir = root + "/data";
    fs::create_directories(root + "/bin");
    fs::create_directories(dataDir);
    director = new GameDirector();
    director->setExecutablePath(root + "/bin/brewquake");
    director->setFileList();
    static std::string removeAtExit = root;
    std::atexit([] { fs::remove_all(removeAtExit); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    switch (data[0] % 3) {
        case 0: score(data + 1, size - 1); break;
        case 1: demo(data + 1, size - 1); break;
        case 2: config(data + 1, size - 1); break;
    }
    return 0;
}
