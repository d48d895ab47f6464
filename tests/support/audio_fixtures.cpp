// SPDX-License-Identifier: MIT
// Audio fixtures: WAV bytes written by hand, Ogg Vorbis through libvorbisenc.
#include "support/audio_fixtures.h"

#include <vorbis/vorbisenc.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Low byte first, as WAV stores its numbers; bits above the 16th are dropped, so 0x1234 becomes 34
// 12.
void put16(std::vector<Uint8>& out, Uint32 v) {
    out.push_back(Uint8(v & 0xff));
    out.push_back(Uint8((v >> 8) & 0xff));
}

// Low half first, which keeps the whole word little-endian: 44100 (0xAC44) becomes 44 AC 00 00.
void put32(std::vector<Uint8>& out, Uint32 v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Copies exactly four characters and no terminator, so tag must hold at least four.
void putTag(std::vector<Uint8>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

// Without flush, pages come out only as libogg considers them full and the rest stays queued in
// os; with flush, everything queued goes out. A page points into os's own storage, so it is
// written before the next libogg call on that stream.
bool writePages(FILE* f, ogg_stream_state* os, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(os, &page) : ogg_stream_pageout(os, &page)) {
        if (fwrite(page.header, 1, page.header_len, f) != size_t(page.header_len)) return false;
        if (fwrite(page.body, 1, page.body_len, f) != size_t(page.body_len)) return false;
    }
    return true;
}

}  // namespace

bool writeWav(const std::string& path, int rate, int channels, int bits, const std::vector<Uint8>& data) {
    // Bytes in one frame over all channels: 2 channels of 16 bits give 4.
    const Uint32 blockAlign = Uint32(channels * bits / 8);
    std::vector<Uint8> out;
    putTag(out, "RIFF");
    // The RIFF size counts everything after itself: 4 for "WAVE", 8 + 16 for the format chunk and
    // 8 for the data chunk's header make 36, plus the samples.
    put32(out, 36 + Uint32(data.size()));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, Uint32(channels));
    put32(out, Uint32(rate));
    put32(out, Uint32(rate) * blockAlign);
    put16(out, blockAlign);
    put16(out, Uint32(bits));
    putTag(out, "data");
    put32(out, Uint32(data.size()));
    out.insert(out.end(), data.begin(), data.end());

    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first so that the file is closed even after a short write; it can also fail
    // itself, when buffered bytes cannot be stored.
    return fclose(f) == 0 && ok;
}

bool writeOgg(const std::string& path, int rate, int channels, const std::vector<Sint16>& samples,
              const std::vector<std::string>& tags) {
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return false;

    vorbis_info vi;
    vorbis_info_init(&vi);
    // Variable bit rate at quality 0.4. The encoder refuses rates or channel counts it has no mode
    // for; the file, already created, then stays behind empty.
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const std::string& tag : tags) vorbis_comment_add(&vc, tag.c_str());
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushed so that the audio starts on a fresh page, as the Vorbis mapping to Ogg requires.
    bool ok = writePages(f, &os, true);

    const int frames = int(samples.size()) / channels;
    const int chunk = 4096;
    // Runs one pass beyond the samples to signal the end: 10000 frames go in as 4096, 4096, 1808
    // and then 0. With no samples the first pass is already the closing one.
    for (int start = 0; ok; start += chunk) {
        const int count = start < frames ? std::min(chunk, frames - start) : 0;
        if (count > 0) {
            float** in = vorbis_analysis_buffer(&vd, count);
            // The encoder wants one float array per channel, so the interleaved samples are split
            // up and scaled to -1.0 up to just below 1.0.
            for (int i = 0; i < count; i++)
                for (int c = 0; c < channels; c++)
                    in[c][i] = float(samples[size_t(start + i) * channels + c]) / 32768.0f;
        }
        vorbis_analysis_wrote(&vd, count);  // 0 marks the end of the stream
        // A chunk may complete several blocks or none, so everything ready is drained before more
        // samples go in.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                ok = ok && writePages(f, &os, false);
            }
        }
        // Left only after the drain above, because the end mark releases the last blocks.
        if (count == 0) break;
    }
    ok = ok && writePages(f, &os, true);

    // Reached after a failed write too. The block goes before the dsp state it belongs to, and vi
    // last, since vd refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return fclose(f) == 0 && ok;
}

std::vector<Sint16> decodeOgg(const std::string& path, size_t maxFrames) {
    std::vector<Sint16> out;
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
    if (vorbis == nullptr) return out;
    const int channels = stb_vorbis_get_info(vorbis).channels;
    std::vector<short> packet(size_t(8192) * size_t(channels));  // more than a packet ever holds
    size_t frames = 0;
    while (frames < maxFrames) {
        const int n = stb_vorbis_get_frame_short_interleaved(vorbis, channels, packet.data(), int(packet.size()));
        if (n <= 0) break;
        // n counts frames per channel, while the buffer holds interleaved values, hence the
        // factor.
        out.insert(out.end(), packet.begin(), packet.begin() + n * channels);
        frames += size_t(n);
    }
    stb_vorbis_close(vorbis);
    // Packets are taken whole and may overshoot: if they bring 1024 frames when 1000 were asked
    // for, the last 24 are cut. With the default limit this never runs, so the product cannot
    // wrap.
    if (frames > maxFrames) out.resize(maxFrames * size_t(channels));
    return out;
}

std::vector<Sint16> sineTone(int rate, int channels, int frames, double hz, double amplitude) {
    std::vector<Sint16> out(size_t(frames) * channels);
    for (int i = 0; i < frames; i++) {
        // The phase starts at 0. At rate 8000, 1000 Hz and amplitude 10000 the first values are 0,
        // 7071, 10000. The amplitude must stay within 32767 to fit the cast.
        const Sint16 v = Sint16(std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / rate)));
        for (int c = 0; c < channels; c++) out[size_t(i) * channels + c] = v;
    }
    return out;
}

// Makes the same decoder call as decodeOgg, so these counts add up to the frames an unlimited
// decodeOgg returns.
std::vector<int> oggPacketFrames(const std::string& path) {
    std::vector<int> out;
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
    if (vorbis == nullptr) return out;
    const int channels = stb_vorbis_get_info(vorbis).channels;
    std::vector<short> packet(size_t(8192) * size_t(channels));
    for (;;) {
        const int n = stb_vorbis_get_frame_short_interleaved(vorbis, channels, packet.data(), int(packet.size()));
        if (n <= 0) break;
        out.push_back(n);
    }
    stb_vorbis_close(vorbis);
    return out;
}

namespace {

// Copies an Ogg Vorbis file packet by packet, the headers on pages of their own as the encoder
// puts them; edit sees each audio packet (numbered from 0) and its bytes before it is written.
template <typename Edit>
bool rewriteOgg(const std::string& path, Edit edit) {
    // Read completely and closed before anything is written, because the result replaces the file
    // at the same path.
    std::vector<Uint8> file;
    {
        FILE* f = fopen(path.c_str(), "rb");
        if (f == nullptr) return false;
        Uint8 block[4096];
        size_t got;
        while ((got = fread(block, 1, sizeof block, f)) > 0) file.insert(file.end(), block, block + got);
        fclose(f);
    }
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, long(file.size()));
    std::copy(file.begin(), file.end(), buffer);
    ogg_sync_wrote(&sync, long(file.size()));

    struct Packet {
        std::vector<Uint8> bytes;
        // Keeps the packet's flags and granule position; its data pointer is stale until the write
        // loop points it at bytes.
        ogg_packet head;
    };
    std::vector<Packet> packets;
    ogg_stream_state in;
    bool started = false;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (!started) ogg_stream_init(&in, ogg_page_serialno(&page));
        started = true;
        ogg_stream_pagein(&in, &page);
        ogg_packet packet;
        // libogg reuses the memory behind packet.packet, so the bytes are copied out at once.
        while (ogg_stream_packetout(&in, &packet) == 1)
            packets.push_back({std::vector<Uint8>(packet.packet, packet.packet + packet.bytes), packet});
    }
    if (started) ogg_stream_clear(&in);
    ogg_sync_clear(&sync);
    // Three headers and at least one audio packet are needed; anything less returns before the
    // file is opened for writing and leaves it untouched.
    if (packets.size() < 4) return false;

    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    ogg_stream_state out;
    ogg_stream_init(&out, 1);
    bool ok = true;
    for (size_t i = 0; i < packets.size() && ok; i++) {
        Packet& p = packets[i];
        // Packet 3 of the file is audio packet 0; the headers never reach edit.
        if (i >= 3) edit(int(i - 3), p.bytes, p.head);
        // Set after edit, which may have resized the bytes and so moved them.
        p.head.packet = p.bytes.data();
        p.head.bytes = long(p.bytes.size());
        ogg_stream_packetin(&out, &p.head);
        // The flush after the third header closes the header pages before any audio is queued.
        ok = writePages(f, &out, i == 2);
    }
    ok = ok && writePages(f, &out, true);
    ogg_stream_clear(&out);
    return fclose(f) == 0 && ok;
}

}  // namespace

// Packet lengths and granule positions stay as they were. An audio packet begins with a 0 bit,
// which 0xff turns into a 1. With firstDamaged past the last packet, no audio bytes change.
bool damageOggPackets(const std::string& path, int firstDamaged) {
    return rewriteOgg(path, [&](int k, std::vector<Uint8>& bytes, ogg_packet&) {
        if (k >= firstDamaged) std::fill(bytes.begin(), bytes.end(), Uint8(0xff));
    });
}

bool setOggLength(const std::string& path, Sint64 frames) {
    return rewriteOgg(path, [&](int, std::vector<Uint8>&, ogg_packet& head) {
        // A page carries the granule position of the last packet that ends on it, so changing the
        // end-of-stream packet changes the final page; the audio bytes are left alone.
        if (head.e_o_s) head.granulepos = frames;
    });
}
