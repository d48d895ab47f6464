// SPDX-License-Identifier: MIT
// Writes the seed corpora of the fuzz harnesses: small WAV, Ogg Vorbis and PNG files of the kinds
// the game meets, made here from known samples and pixels, and data files (score.bin, demo.bin,
// config.bin, each behind the byte that picks it in the data-file harness). Usage:
// fuzz_make_seeds <folder>; the files go to <folder>/wav, ogg, png and data.
#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "constants.h"
#include "support/audio_fixtures.h"

namespace fs = std::filesystem;

namespace {

bool png(const fs::path& file, int w, int h, int components) {
    std::vector<unsigned char> pixels(size_t(w) * h * components);
    // A fixed pattern, cut to 8 bits, so each run writes the same pixels: i = 8 gives 296 ^ 1 =
    // 297, stored as 41.
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<unsigned char>((i * 37) ^ (i >> 3));
    // Some pure magenta, the game's transparent colour.
    if (components >= 3) {
        // Only the top left pixel changes. With four components its alpha keeps the pattern's
        // value, 111.
        pixels[0] = 255;
        pixels[1] = 0;
        pixels[2] = 255;
    }
    return stbi_write_png(file.c_str(), w, h, components, pixels.data(), w * components) != 0;
}

bool bytes(const fs::path& file, const std::vector<Uint8>& content) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = content.empty() || std::fwrite(content.data(), 1, content.size(), f) == content.size();
    // Closing comes first so that the file is closed after a short write too, and a failure to
    // flush counts as a failed write.
    return std::fclose(f) == 0 && ok;
}

// Lowest byte first, as the data-file harness reads its words: 12345 (0x3039) becomes 39 30 00 00.
void put32(std::vector<Uint8>& out, Uint32 v) {
    for (int i = 0; i < 4; i++) out.push_back(Uint8(v >> (8 * i)));
}

std::vector<Uint8> bytes16(const std::vector<Sint16>& samples) {
    std::vector<Uint8> out;
    for (Sint16 s : samples) {
        // Through Uint16, so a negative sample splits into its two's complement bytes: -2 gives FE
        // FF.
        out.push_back(Uint8(Uint16(s) & 0xff));
        out.push_back(Uint8(Uint16(s) >> 8));
    }
    return out;
}

std::vector<Uint8> bytes8(const std::vector<Sint16>& samples) {
    std::vector<Uint8> out;
    // 8-bit WAV samples are unsigned with silence at 128: 9000 becomes 35 + 128 = 163.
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
    for (const char* kind : {"wav", "ogg", "png", "data"}) fs::create_directories(root / kind);

    bool ok = true;
    // &= does not short-circuit, so a failed file does not keep the later ones from being written.
    // The four WAV files pair mono and stereo with 8 and 16 bits, each at another rate.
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

    // Data files: 0 picks score.bin, 1 demo.bin, 2 config.bin.
    std::vector<Uint8> score = {0};
    put32(score, 12345);
    // The second word is the first one's remainder by SCORE_CHECK_MODULUS, so it has to follow any
    // change of the score above.
    put32(score, 12345 % SCORE_CHECK_MODULUS);
    put32(score, 0);
    ok &= bytes(root / "data/score.bin", score);
    // The picking byte and 6 bytes of content: the first word is whole and the second is cut after
    // two bytes, which the harness expects to read as 0.
    ok &= bytes(root / "data/score_cut.bin", std::vector<Uint8>(score.begin(), score.begin() + 7));
    std::vector<Uint8> demo = {1};
    for (int r = 0; r < TOTAL_DEMO_DATA; r++) {
        // Changes every 40 records: 0 to 39 give 0, 40 to 79 give 1, 80 to 119 give 2, then it
        // starts over. Exactly one of the record's first three bytes is 1.
        const int walk = (r / 40) % 3;  // left, right or standing
        demo.insert(demo.end(), {Uint8(walk == 0), Uint8(walk == 1), Uint8(walk == 2), Uint8(r % 10 == 0),
                                 Uint8(r % 37 == 0), Uint8(r % 41 == 0)});
    }
    ok &= bytes(root / "data/demo.bin", demo);
    // 99 bytes of content are 16 whole 6-byte records and half of the next. The copy needs a demo
    // of at least 17 records.
    ok &= bytes(root / "data/demo_cut.bin", std::vector<Uint8>(demo.begin(), demo.begin() + 100));
    // After the picking byte come the mode, lowest byte first, and the window size: 0x1001 is
    // SDL_WINDOW_FULLSCREEN_DESKTOP.
    ok &= bytes(root / "data/config_fake_fullscreen.bin", {2, 0x01, 0x10, 0x00, 0x00, 0x02});
    // Mode 1 is SDL_WINDOW_FULLSCREEN; the content ends before the size byte.
    ok &= bytes(root / "data/config_mode_only.bin", {2, 0x01, 0x00, 0x00, 0x00});
    // Mode 0x80000007 is none of the three the harness accepts, so reading must give
    // DEFAULT_FULLSCREEN_MODE.
    ok &= bytes(root / "data/config_out_of_range.bin", {2, 0x07, 0x00, 0x00, 0x80, 0x09});

    if (!ok) std::fprintf(stderr, "Could not write every seed under %s\n", root.c_str());
    return ok ? 0 : 1;
}
