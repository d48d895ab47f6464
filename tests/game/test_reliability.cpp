// SPDX-License-Identifier: MIT
// Damaged and hostile media: what the image and music loaders refuse before their decoder runs,
// and how a refused file ends up (a refused image stops the game as an undecodable one does; a
// refused track is silence).
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "audio/vesk_audio.h"
#include "constants.h"
#include "gfx/ltexture.h"
#include "support/audio_fixtures.h"
#include "support/headless.h"

namespace {

std::vector<Uint8> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<Uint8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::vector<Uint8>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void putBE32(std::vector<Uint8>& bytes, size_t at, Uint32 v) {
    for (int i = 0; i < 4; i++) bytes[at + size_t(i)] = Uint8(v >> (24 - 8 * i));
}

// CRC-32 of PNG chunks (reflected, polynomial 0xEDB88320).
Uint32 pngCrc(const Uint8* p, size_t n) {
    Uint32 crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++) {
        crc ^= p[i];
        for (int k = 0; k < 8; k++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// A real w x h RGBA PNG whose header then claims another size (the CRC is made to match, so only
// the size is wrong).
std::vector<Uint8> pngClaiming(const std::string& scratch, Uint32 claimedW, Uint32 claimedH) {
    std::vector<Uint8> rgba(4 * 4 * 4, 200);
    EXPECT_TRUE(writePng(scratch, 4, 4, rgba));
    std::vector<Uint8> png = readAll(scratch);
    // Signature (8), IHDR length (4), "IHDR" (4), width, height ... and the CRC after 13 bytes of data.
    putBE32(png, 16, claimedW);
    putBE32(png, 20, claimedH);
    putBE32(png, 29, pngCrc(png.data() + 12, 17));
    return png;
}

// A 1 x 1 GIF the image library decodes, were it ever asked to.
const std::vector<Uint8> TINY_GIF = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 255, 255, 0, 0, 0,
                                     0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};

}  // namespace

// ---- Images ----

enum ImageFile {
    PNG, GIF, BMP, TGA, PNG_TOO_WIDE, PNG_TOO_HIGH, PNG_HUGE, PNG_AT_LIMIT, SIGNATURE_ONLY, SHORT_SIGNATURE,
    PNG_TRUNCATED, PNG_WITHOUT_END, PNG_DATA_CLAIMS_GIGABYTES
};

struct ImageCase {
    const char* name;
    ImageFile kind;
    bool decodes;
    const char* reason;  // when it does not
};
std::ostream& operator<<(std::ostream& os, const ImageCase& c) {
    return os << c.name;
}


class ImageGuard : public ::testing::TestWithParam<ImageCase> {
protected:
    // Writes the case's file and returns its path.
    std::string writeImage(ImageFile kind) {
        const std::string file = folder.root + "/image";
        const std::string scratch = folder.root + "/scratch.png";
        std::vector<Uint8> rgba(4 * 4 * 4, 90);
        switch (kind) {
            case PNG: EXPECT_TRUE(writePng(file, 4, 4, rgba)); break;
            case GIF: writeAll(file, TINY_GIF); break;
            case BMP: EXPECT_TRUE(stbi_write_bmp(file.c_str(), 4, 4, 4, rgba.data())); break;
            case TGA: EXPECT_TRUE(stbi_write_tga(file.c_str(), 4, 4, 4, rgba.data())); break;
            case PNG_TOO_WIDE: writeAll(file, pngClaiming(scratch, IMAGE_MAX_SIDE + 1, 4)); break;
            case PNG_TOO_HIGH: writeAll(file, pngClaiming(scratch, 4, IMAGE_MAX_SIDE + 1)); break;
            case PNG_HUGE: writeAll(file, pngClaiming(scratch, 0x7FFFFFFF, 0x7FFFFFFF)); break;
            case PNG_AT_LIMIT: {
                std::vector<Uint8> wide(size_t(4) * IMAGE_MAX_SIDE, 10);
                EXPECT_TRUE(writePng(file, IMAGE_MAX_SIDE, 1, wide));
                break;
            }
            case SIGNATURE_ONLY: writeAll(file, std::vector<Uint8>(PNG_SIGNATURE, PNG_SIGNATURE + PNG_SIGNATURE_BYTES)); break;
            case SHORT_SIGNATURE: writeAll(file, std::vector<Uint8>(PNG_SIGNATURE, PNG_SIGNATURE + 5)); break;
            case PNG_TRUNCATED:
            case PNG_WITHOUT_END:
            case PNG_DATA_CLAIMS_GIGABYTES: {
                EXPECT_TRUE(writePng(scratch, 4, 4, rgba));
                std::vector<Uint8> png = readAll(scratch);
                if (kind == PNG_TRUNCATED) png.resize(png.size() - 20);
                if (kind == PNG_WITHOUT_END) png.resize(png.size() - 12);  // IEND is the last 12 bytes
                if (kind == PNG_DATA_CLAIMS_GIGABYTES) {
                    const char* idat = "IDAT";
                    const size_t at = size_t(std::search(png.begin(), png.end(), idat, idat + 4) - png.begin());
                    putBE32(png, at - 4, 0x7FFFFFF0u);
                }
                writeAll(file, png);
                break;
            }
        }
        return file;
    }
    TempGameFolder folder{false};
};

TEST_P(ImageGuard, OnlyPngOfASaneSizeReachesTheDecoder) {
    const ImageCase& c = GetParam();
    const std::string file = writeImage(c.kind);
    int w = -1, h = -1;
    const char* reason = nullptr;
    unsigned char* pixels = decodeImageFile(file.c_str(), &w, &h, &reason);
    if (c.decodes) {
        ASSERT_NE(pixels, nullptr) << reason;
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
    } else {
        EXPECT_EQ(pixels, nullptr);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        ASSERT_NE(reason, nullptr);
        if (c.reason != nullptr) {
            EXPECT_STREQ(reason, c.reason);
        }
    }
    stbi_image_free(pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImageGuard,
    ::testing::Values(ImageCase{"Png", PNG, true, nullptr},
                      ImageCase{"Gif", GIF, false, "not a PNG file"},
                      ImageCase{"Bmp", BMP, false, "not a PNG file"},
                      ImageCase{"Tga", TGA, false, "not a PNG file"},
                      ImageCase{"PngTooWide", PNG_TOO_WIDE, false, "image too large"},
                      ImageCase{"PngTooHigh", PNG_TOO_HIGH, false, "image too large"},
                      ImageCase{"PngHuge", PNG_HUGE, false, nullptr},  // the library's own limit may speak first
                      ImageCase{"PngAtTheLimit", PNG_AT_LIMIT, true, nullptr},
                      ImageCase{"SignatureOnly", SIGNATURE_ONLY, false, nullptr},
                      ImageCase{"ShortSignature", SHORT_SIGNATURE, false, "not a PNG file"},
                      ImageCase{"Truncated", PNG_TRUNCATED, false, "truncated PNG"},
                      ImageCase{"WithoutEnd", PNG_WITHOUT_END, false, "truncated PNG"},
                      ImageCase{"DataClaimsGigabytes", PNG_DATA_CLAIMS_GIGABYTES, false, "truncated PNG"}),
    [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

// The files the guard refuses are ones the library itself would have decoded.
TEST(ImageGuardFixtures, RefusedFormatsAreDecodableByTheLibrary) {
    int w = 0, h = 0, n = 0;
    unsigned char* gif = stbi_load_from_memory(TINY_GIF.data(), int(TINY_GIF.size()), &w, &h, &n, 4);
    ASSERT_NE(gif, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 1);
    stbi_image_free(gif);
}

// A refused image ends the game exactly as an undecodable one.
TEST(ImageGuardDeathTest, RefusedImageEndsTheProcessWithStatusOne) {
#if GTEST_HAS_DEATH_TEST
    TempGameFolder folder(false);
    const std::string gif = folder.root + "/title.png";
    writeAll(gif, TINY_GIF);
    const std::string huge = folder.root + "/huge.png";
    writeAll(huge, pngClaiming(folder.root + "/scratch.png", IMAGE_MAX_SIDE * 4, IMAGE_MAX_SIDE * 4));
    EXPECT_EXIT(
        {
            LTexture texture;
            texture.loadFromFile(gif, nullptr);
        },
        ::testing::ExitedWithCode(1), "Loading image failed: not a PNG file");
    EXPECT_EXIT(
        {
            LTexture texture;
            texture.loadFromFile(huge, nullptr);
        },
        ::testing::ExitedWithCode(1), "Loading image failed: image too large");
#else
    GTEST_SKIP() << "GoogleTest has no death tests where a process cannot fork (the web build)";
#endif
}

// ---- Music ----

namespace {

// CRC of Ogg pages (polynomial 0x04C11DB7, not reflected, no final inversion).
Uint32 oggCrc(const Uint8* p, size_t n) {
    Uint32 crc = 0;
    for (size_t i = 0; i < n; i++) {
        crc ^= Uint32(p[i]) << 24;
        for (int k = 0; k < 8; k++) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

size_t oggPageSize(const std::vector<Uint8>& ogg, size_t page) {
    const size_t segments = ogg[page + 26];
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments; i++) size += ogg[page + 27 + i];
    return size;
}

void resealOggPage(std::vector<Uint8>& ogg, size_t page) {
    for (int i = 0; i < 4; i++) ogg[page + 22 + size_t(i)] = 0;
    const Uint32 crc = oggCrc(ogg.data() + page, oggPageSize(ogg, page));
    for (int i = 0; i < 4; i++) ogg[page + 22 + size_t(i)] = Uint8(crc >> (8 * i));
}

size_t lastOggPage(const std::vector<Uint8>& ogg) {
    for (size_t at = ogg.size() - 4; at > 0; at--)
        if (memcmp(&ogg[at], "OggS", 4) == 0) return at;
    return 0;
}

// The sample rate of the identification header (first page, little-endian at packet offset 12).
void patchRate(std::vector<Uint8>& ogg, Uint32 rate) {
    const size_t packet = 27 + ogg[26];
    for (int i = 0; i < 4; i++) ogg[packet + 12 + size_t(i)] = Uint8(rate >> (8 * i));
    resealOggPage(ogg, 0);
}

// The length of the track is the granule position of its last page.
void patchLength(std::vector<Uint8>& ogg, Uint64 frames) {
    const size_t page = lastOggPage(ogg);
    for (int i = 0; i < 8; i++) ogg[page + 6 + size_t(i)] = Uint8(frames >> (8 * i));
    resealOggPage(ogg, page);
}

// The comment header: the packet at the start of the second page. Its fields are the vendor
// length at offset 7, then the vendor string, the number of comments, and each comment's length.
enum CommentDamage { NO_DAMAGE, VENDOR_GIGABYTES, VENDOR_PAST_PACKET, COUNT_OVERFLOWS_TABLE, COMMENT_GIGABYTES };

void damageComments(std::vector<Uint8>& ogg, CommentDamage damage) {
    if (damage == NO_DAMAGE) return;
    const size_t page = oggPageSize(ogg, 0);
    const size_t packet = page + 27 + ogg[page + 26];
    auto field = [&](size_t at) { return &ogg[packet + at]; };
    auto put = [](Uint8* p, Uint32 v) {
        for (int i = 0; i < 4; i++) p[i] = Uint8(v >> (8 * i));
    };
    const Uint32 vendor = Uint32(field(7)[0]) | Uint32(field(7)[1]) << 8;  // a short string
    switch (damage) {
        case VENDOR_GIGABYTES: put(field(7), 0x7FFFFFFFu); break;
        case VENDOR_PAST_PACKET: put(field(7), vendor + ogg[page + 27]); break;
        case COUNT_OVERFLOWS_TABLE: put(field(11 + vendor), 0x20000001u); break;  // 8 bytes a pointer
        case COMMENT_GIGABYTES: put(field(15 + vendor), 0xFFFFFFFFu); break;
        case NO_DAMAGE: break;
    }
    resealOggPage(ogg, page);
}

const int TRACK_FRAMES = VA_DEVICE_FREQ;  // one second

}  // namespace

struct MusicCase {
    const char* name;
    int channels;
    Uint32 rate;     // written into the header; 0 keeps the device rate the file was encoded at
    Uint64 length;   // claimed by the last page; 0 keeps the true length
    CommentDamage comments;
    bool longComments;  // two comments of 70000 bytes, so the comment header runs over three pages
    bool loads;
};
std::ostream& operator<<(std::ostream& os, const MusicCase& c) {
    return os << c.name;
}


class MusicGuard : public ::testing::TestWithParam<MusicCase> {
protected:
    TempGameFolder folder{false};
};

TEST_P(MusicGuard, HeaderIsCheckedBeforeTheDecode) {
    const MusicCase& c = GetParam();
    const std::string file = folder.root + "/track.ogg";
    std::vector<std::string> comments = {"TITLE=Brewquake"};
    if (c.longComments) comments = {"A=" + std::string(70000, 'a'), "B=" + std::string(70000, 'b')};
    ASSERT_TRUE(writeOgg(file, VA_DEVICE_FREQ, c.channels,
                         sineTone(VA_DEVICE_FREQ, c.channels, TRACK_FRAMES, 440, 8000), comments));
    std::vector<Uint8> ogg = readAll(file);
    if (c.rate != 0) patchRate(ogg, c.rate);
    if (c.length != 0) patchLength(ogg, c.length);
    damageComments(ogg, c.comments);
    writeAll(file, ogg);

    VA_Music_t* music = VA_LoadMusic(file.c_str());
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->state, VA_MUSIC_STOPPED);
    if (c.loads) {
        EXPECT_GT(music->samples, 0);
        EXPECT_NE(music->stream, nullptr);
    } else {
        EXPECT_EQ(music->samples, 0);
        EXPECT_EQ(music->stream, nullptr);
    }
    VA_DeleteMusic(music);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MusicGuard,
    ::testing::Values(
        MusicCase{"Stereo", 2, 0, 0, NO_DAMAGE, false, true},
        MusicCase{"Mono", 1, 0, 0, NO_DAMAGE, false, true},
        MusicCase{"ThreeChannels", 3, 0, 0, NO_DAMAGE, false, false},
        MusicCase{"LowestRate", 2, VA_MUSIC_MIN_RATE, 0, NO_DAMAGE, false, true},
        MusicCase{"RateTooLow", 2, VA_MUSIC_MIN_RATE - 1, 0, NO_DAMAGE, false, false},
        MusicCase{"HighestRate", 2, VA_MUSIC_MAX_RATE, 0, NO_DAMAGE, false, true},
        MusicCase{"RateTooHigh", 2, VA_MUSIC_MAX_RATE + 1, 0, NO_DAMAGE, false, false},
        MusicCase{"LongestTrack", 2, 0, Uint64(VA_DEVICE_FREQ) * VA_MUSIC_MAX_SECONDS, NO_DAMAGE, false, true},
        MusicCase{"TooLong", 2, 0, Uint64(VA_DEVICE_FREQ) * VA_MUSIC_MAX_SECONDS + 1, NO_DAMAGE, false, false},
        MusicCase{"HoursLong", 2, 0, 0xFFFFFFF0ull, NO_DAMAGE, false, false},
        MusicCase{"CommentsOverSeveralPages", 2, 0, 0, NO_DAMAGE, true, true},
        MusicCase{"VendorClaimsGigabytes", 2, 0, 0, VENDOR_GIGABYTES, false, false},
        MusicCase{"VendorRunsPastThePacket", 2, 0, 0, VENDOR_PAST_PACKET, false, false},
        MusicCase{"CommentCountOverflowsTheTable", 2, 0, 0, COUNT_OVERFLOWS_TABLE, false, false},
        MusicCase{"CommentClaimsGigabytes", 2, 0, 0, COMMENT_GIGABYTES, false, false},
        MusicCase{"LongCommentClaimsGigabytes", 2, 0, 0, COMMENT_GIGABYTES, true, false}),
    [](const ::testing::TestParamInfo<MusicCase>& info) { return std::string(info.param.name); });

// Plays a track once through the callback, decoding ahead before every buffer; the 16-bit values
// it played, up to where it stopped.
long playedValues(VA_Music_t* music) {
    std::vector<Sint16> buffer(size_t(VA_BUFFER_FRAMES) * VA_DEVICE_CHANNELS);
    const int bytes = int(buffer.size() * sizeof(Sint16));
    VA_PlayMusic(music, 0);
    long played = 0;
    for (int b = 0; b < 1000 && VA_GetMusicState() == VA_MUSIC_PLAYING; b++) {
        VA_FillMusicRing();
        audioCallback(nullptr, reinterpret_cast<Uint8*>(buffer.data()), bytes);
        played += VA_GetMusicState() == VA_MUSIC_PLAYING ? long(buffer.size()) : 0;
    }
    return VA_GetMusicState() == VA_MUSIC_STOPPED ? played : -1;
}

// A track that claims to be shorter than its pages is decoded only to about the length it claims.
TEST(MusicGuardLength, DecodeStopsNearTheClaimedLength) {
    TempGameFolder folder(false);
    const std::string file = folder.root + "/short.ogg";
    ASSERT_TRUE(writeOgg(file, VA_DEVICE_FREQ, 2, sineTone(VA_DEVICE_FREQ, 2, 4 * TRACK_FRAMES, 440, 8000)));
    std::vector<Uint8> ogg = readAll(file);
    patchLength(ogg, 1000);
    writeAll(file, ogg);

    VA_Music_t* music = VA_LoadMusic(file.c_str());
    EXPECT_EQ(music->samples, 1000);
    const long played = playedValues(music);
    EXPECT_GE(played, 0) << "it stops";
    EXPECT_LE(played, (1000 + 4096) * 2) << "at most one Vorbis frame beyond";
    VA_DeleteMusic(music);
}

// One-byte changes all over the setup header (the decoder's tables, where its known faults live)
// still give a record, silent or not, that plays through and stops, and never a crash. Among them is the byte the fuzzer found,
// 2182 bytes into this track's setup header: set to 5, it makes the decoder give up on the header
// and lose a codebook's lengths, a leak inside the decoder that the sanitized build lists as known.
TEST(MusicGuardSetup, DamagedSetupHeadersLoadAsRecords) {
    TempGameFolder folder(false);
    const std::string file = folder.root + "/track.ogg";
    ASSERT_TRUE(writeOgg(file, 44100, 2, sineTone(44100, 2, 1000, 550, 3000)));
    const std::vector<Uint8> ogg = readAll(file);
    const char setupMark[] = "\x05vorbis";
    const auto setup = std::search(ogg.begin(), ogg.end(), setupMark, setupMark + 7);
    ASSERT_NE(setup, ogg.end());
    const size_t from = size_t(setup - ogg.begin());
    const size_t to = std::min(ogg.size(), from + 4096);
    std::vector<size_t> offsets = {from + 2182};
    for (size_t at = from; at < to; at += 16) offsets.push_back(at);
    int refused = 0;
    for (size_t at : offsets) {
        if (at >= ogg.size()) continue;
        std::vector<Uint8> damaged = ogg;
        damaged[at] = damaged[at] == 5 ? 0xFF : 5;
        writeAll(file, damaged);
        VA_Music_t* music = VA_LoadMusic(file.c_str());
        ASSERT_NE(music, nullptr);
        if (music->samples == 0) refused++;
        EXPECT_EQ(music->samples == 0, music->stream == nullptr) << "byte " << at;
        EXPECT_GE(playedValues(music), 0) << "byte " << at;
        VA_DeleteMusic(music);
    }
    EXPECT_GT(refused, 0);
}

// ---- Sounds ----

namespace {

// A 16-bit stereo WAV of 400 frames, with a LIST chunk before its data when asked, or without its
// RIFF header (starting at "WAVE", which the reader takes too).
std::vector<Uint8> wavBytes(const std::string& scratch, bool listChunk, bool riffHeader) {
    std::vector<Uint8> samples(400 * 4, 0);
    for (size_t i = 0; i < samples.size(); i++) samples[i] = Uint8(i * 7);
    EXPECT_TRUE(writeWav(scratch, VA_DEVICE_FREQ, 2, 16, samples));
    std::vector<Uint8> wav = readAll(scratch);
    if (listChunk) {
        const char* marker = "data";
        const size_t data = size_t(std::search(wav.begin(), wav.end(), marker, marker + 4) - wav.begin());
        const std::vector<Uint8> list = {'L', 'I', 'S', 'T', 5, 0, 0, 0, 'I', 'N', 'F', 'O', '!', 0};
        wav.insert(wav.begin() + long(data), list.begin(), list.end());
        const Uint32 riff = Uint32(wav.size() - 8);
        for (int i = 0; i < 4; i++) wav[4 + size_t(i)] = Uint8(riff >> (8 * i));
    }
    if (!riffHeader) wav.erase(wav.begin(), wav.begin() + 8);
    return wav;
}

// Sets the length field of the first chunk with this name.
void patchChunkLength(std::vector<Uint8>& wav, const char* name, Uint32 length) {
    const size_t at = size_t(std::search(wav.begin() + 4, wav.end(), name, name + 4) - wav.begin());
    ASSERT_LT(at, wav.size());
    for (int i = 0; i < 4; i++) wav[at + 4 + size_t(i)] = Uint8(length >> (8 * i));
}

}  // namespace

struct SoundCase {
    const char* name;
    bool listChunk;
    bool riffHeader;
    const char* chunk;  // whose length is changed; null for none
    Uint32 length;
    bool loads;
};
std::ostream& operator<<(std::ostream& os, const SoundCase& c) {
    return os << c.name;
}


class SoundGuard : public ::testing::TestWithParam<SoundCase> {
protected:
    TempGameFolder folder{false};
};

// The WAV reader allocates what a chunk claims before reading it: a chunk that claims more than
// the file holds is refused first (a damaged file found by the fuzzer asked for 2.4 GB).
TEST_P(SoundGuard, ChunksMustFitInTheFile) {
    const SoundCase& c = GetParam();
    const std::string file = folder.root + "/sound.wav";
    std::vector<Uint8> wav = wavBytes(folder.root + "/scratch.wav", c.listChunk, c.riffHeader);
    if (c.chunk != nullptr) patchChunkLength(wav, c.chunk, c.length);
    writeAll(file, wav);

    VA_Sound_t* sound = VA_LoadSound(file.c_str());
    ASSERT_NE(sound, nullptr);
    if (c.loads) {
        EXPECT_EQ(sound->length, 400u * 4);
        EXPECT_NE(sound->buffer, nullptr);
    } else {
        EXPECT_EQ(sound->length, 0u);
        EXPECT_EQ(sound->buffer, nullptr);
    }
    VA_DeleteSound(sound);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundGuard,
    ::testing::Values(SoundCase{"Plain", false, true, nullptr, 0, true},
                      SoundCase{"ListChunkBeforeData", true, true, nullptr, 0, true},
                      SoundCase{"NoRiffHeader", false, false, nullptr, 0, true},
                      SoundCase{"DataClaimsGigabytes", false, true, "data", 0x91919090u, false},
                      SoundCase{"DataClaimsOneByteTooMany", false, true, "data", 400 * 4 + 1, false},
                      SoundCase{"FormatClaimsGigabytes", false, true, "fmt ", 0xFFFFFFF0u, false},
                      SoundCase{"ListClaimsGigabytes", true, true, "LIST", 0x7FFFFFF0u, false},
                      SoundCase{"NoRiffHeaderDataClaimsGigabytes", false, false, "data", 0xFEFF0000u, false}),
    [](const ::testing::TestParamInfo<SoundCase>& info) { return std::string(info.param.name); });
