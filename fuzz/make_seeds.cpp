// Writes the seed corpora of the fuzz harnesses: small WAV, Ogg Vorbis and PNG files of the kinds
// the game meets, made here from known samples and pixels. Usage: fuzz_make_seeds <folder>; the
// files go to <folder>/wav, <folder>/ogg and <folder>/png.
#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/audio_fixtures.h"

namespace fs = std::filesystem;

namespace {

bool png(const fs::path& file, int w, int h, int components) {
    std::vector<unsigned char> pixels(size_t(w) * h * components);
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<unsigned char>((i * 37) ^ (i >> 3));
    // Some pure magenta, the game's transparent colour.
    if (components >= 3) {
        pixels[0] = 255;
        pixels[1] = 0;
        pixels[2] = 255;
    }
    return stbi_write_png(file.c_str(), w, h, components, pixels.data(), w * components) != 0;
}

std::vector<Uint8> bytes16(const std::vector<Sint16>& samples) {
    std::vector<Uint8> out;
    for (Sint16 s : samples) {
        out.push_back(Uint8(Uint16(s) & 0xff));
        out.push_back(Uint8(Uint16(s) >> 8));
    }
    return out;
}

std::vector<Uint8> bytes8(const std::vector<Sint16>& samples) {
    std::vector<Uint8> out;
    for (Sint16 s : samples) out.push_back(Uint8((s >> 8) + 128));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    for (const char* kind : {"wav", "ogg", "png"}) fs::create_directories(root / kind);

    bool ok = true;
    ok &= writeWav((root / "wav/mono8_11025.wav").string(), 11025, 1, 8, bytes8(sineTone(11025, 1, 300, 440, 9000)));
    ok &= writeWav((root / "wav/stereo16_48000.wav").string(), 48000, 2, 16,
                   bytes16(sineTone(48000, 2, 400, 660, 12000)));
    ok &= writeWav((root / "wav/mono16_22050.wav").string(), 22050, 1, 16, bytes16(sineTone(22050, 1, 200, 220, 20000)));
    ok &= writeWav((root / "wav/stereo8_44100.wav").string(), 44100, 2, 8, bytes8(sineTone(44100, 2, 150, 880, 5000)));

    ok &= writeOgg((root / "ogg/stereo_48000.ogg").string(), 48000, 2, sineTone(48000, 2, 2400, 440, 9000));
    ok &= writeOgg((root / "ogg/mono_22050.ogg").string(), 22050, 1, sineTone(22050, 1, 2205, 330, 12000));
    ok &= writeOgg((root / "ogg/stereo_44100.ogg").string(), 44100, 2, sineTone(44100, 2, 1000, 550, 3000));

    ok &= png(root / "png/rgba_4x4.png", 4, 4, 4);
    ok &= png(root / "png/rgb_16x8.png", 16, 8, 3);
    ok &= png(root / "png/grey_5x3.png", 5, 3, 1);
    ok &= png(root / "png/grey_alpha_7x7.png", 7, 7, 2);
    ok &= png(root / "png/rgba_64x2.png", 64, 2, 4);

    if (!ok) std::fprintf(stderr, "Could not write every seed under %s\n", root.c_str());
    return ok ? 0 : 1;
}
