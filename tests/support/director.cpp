// SPDX-License-Identifier: MIT
// Shared test support: the started GameDirector and standard-output capture.
#include "support/director.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void putLE(std::string& out, Uint32 value, int bytes) {
    for (int i = 0; i < bytes; i++) out.push_back(char((value >> (8 * i)) & 0xFF));
}

// A RIFF WAV of `frames` silent stereo 16-bit frames at 48000 Hz.
std::string silentWav(Uint32 frames) {
    // Two channels of two bytes make 4 bytes a frame: 64 frames give 256 data bytes and a RIFF
    // size of 292.
    const Uint32 dataBytes = frames * 4;
    std::string w = "RIFF";
    putLE(w, 36 + dataBytes, 4);
    w += "WAVEfmt ";
    putLE(w, 16, 4);
    putLE(w, 1, 2);      // PCM
    putLE(w, 2, 2);      // channels
    putLE(w, 48000, 4);  // rate
    putLE(w, 48000 * 4, 4);
    putLE(w, 4, 2);      // block align
    putLE(w, 16, 2);     // bits
    w += "data";
    putLE(w, dataBytes, 4);
    w.append(dataBytes, '\0');
    return w;
}

}  // namespace

void writePlaceholderMedia(const std::string& mediaDir, Uint8 r, Uint8 g, Uint8 b) {
    const int side = 256;
    std::vector<Uint8> rgba(side * side * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = r;
        rgba[i + 1] = g;
        rgba[i + 2] = b;
        rgba[i + 3] = 255;
    }
    const std::string wav = silentWav(64);
    for (const std::string& name : mediaFileNames()) {
        const std::string path = mediaDir + "/" + name;
        fs::create_directories(fs::path(path).parent_path());
        // rfind finds the last match, so a position of size - 4 means the name ends in the
        // extension. Names must have at least four characters, or the subtraction wraps around.
        if (name.rfind(".png") == name.size() - 4) {
            writePng(path, side, side, rgba);
        } else {
            std::ofstream out(path, std::ios::binary);
            out << (name.rfind(".wav") == name.size() - 4 ? wav : std::string("not an ogg stream"));
        }
    }
}

std::string captureStdout(const std::function<void()>& body) {
    // Flushed first so that text still buffered from before does not land in the capture. Captures
    // do not nest, so body must not start another one.
    fflush(stdout);
    testing::internal::CaptureStdout();
    body();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

StartUpOptions testStartUp(const TempGameFolder& folder) {
    StartUpOptions options;
    options.executablePath = folder.executable();
    options.hiddenWindow = true;
    options.seed = 1;
    return options;
}

GameDirector* startDirector(const TempGameFolder& folder, std::string* output) {
    useHeadlessDrivers();
    GameDirector* director = nullptr;
    StartUpResult started = START_UP_DONE;
    const std::string text = captureStdout([&] { director = GameDirector::startUp(testStartUp(folder), &started); });
    if (output) *output = text;
    const bool ok = started == START_UP_DONE || started == START_UP_DATA_FAILED;
    // A non-fatal check, because gtest's ASSERT macros work only in functions that return void.
    EXPECT_TRUE(ok) << "the game did not start:\n" << text;
    if (!ok) {
        // Closes what start-up opened; the data files are not the test's subject then.
        captureStdout([&] { delete director; });
        return nullptr;
    }
    return director;
}

void DirectorTest::SetUp() {
    SKIP_WITHOUT_MEDIA();
    folder = std::make_unique<TempGameFolder>(true);
    director = startDirector(*folder);
    ASSERT_NE(director, nullptr);
}

// gtest calls this even after SetUp failed or skipped the test, when director is still null.
void DirectorTest::TearDown() {
    if (director) shutDown();
    folder.reset();
}

std::string DirectorTest::shutDown() {
    GameDirector* d = director;
    // Cleared before the delete, so that TearDown does not delete the director again when a test
    // has shut it down itself.
    director = nullptr;
    return captureStdout([&] { delete d; });
}

void DirectorTest::restart(std::string* output) {
    if (director) shutDown();
    director = startDirector(*folder, output);
    ASSERT_NE(director, nullptr);
}
