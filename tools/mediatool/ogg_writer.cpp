// SPDX-License-Identifier: MIT
// The music goes out as Ogg Vorbis, which the game decodes whole at load time.
#include "ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Variable bit rate quality (-0.1 .. 1): about 70 kbit/s, clean up to 16 kHz, which band-limited
// square waves and noise need no more than; a long looping track stays under a megabyte.
const float OGG_QUALITY = 0.1f;
// Fixed so that two builds write the same bytes ("BREW").
const int OGG_SERIAL = 0x42524557;
// Frames handed to the encoder per analysis call.
const int OGG_BLOCK_FRAMES = 4096;

bool writePages(ogg_stream_state& os, FILE* f, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        if (std::fwrite(page.header, 1, page.header_len, f) != static_cast<size_t>(page.header_len) ||
            std::fwrite(page.body, 1, page.body_len, f) != static_cast<size_t>(page.body_len))
            return false;
    }
    return true;
}

}  // namespace

bool writeOgg(const std::string& path, const StereoBuffer& buffer) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, SYNTH_CHANNELS, SYNTH_SAMPLE_RATE, OGG_QUALITY) != 0) {
        std::fprintf(stderr, "the Vorbis encoder refused its settings\n");
        vorbis_info_clear(&vi);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", path.substr(path.find_last_of('/') + 1).c_str());
    vorbis_comment_add_tag(&vc, "ARTIST", "Brewquake");

    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, OGG_SERIAL);

    bool ok = true;
    ogg_packet header, headerComments, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComments, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComments);
    ogg_stream_packetin(&os, &headerCode);
    ok = writePages(os, f, true) && ok;

    size_t done = 0;
    bool ended = false;
    while (!ended) {
        size_t count = std::min<size_t>(OGG_BLOCK_FRAMES, buffer.frames() - done);
        if (count == 0) {
            vorbis_analysis_wrote(&vd, 0);  // end of stream: the encoder flushes its last blocks
            ended = true;
        } else {
            float** in = vorbis_analysis_buffer(&vd, static_cast<int>(count));
            std::memcpy(in[0], buffer.left.data() + done, count * sizeof(float));
            std::memcpy(in[1], buffer.right.data() + done, count * sizeof(float));
            vorbis_analysis_wrote(&vd, static_cast<int>(count));
            done += count;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                ok = writePages(os, f, false) && ok;
            }
        }
    }
    ok = writePages(os, f, true) && ok;

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}
