// SPDX-License-Identifier: MIT
// vesk_audio: the mixer. See vesk_audio.h for who calls what and on which thread.
#include "audio/vesk_audio.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

// The library libstb holds the decoder; this gives its declarations only.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "platform/regularfile.h"

int VA_freq = VA_DEVICE_FREQ;
SDL_AudioFormat VA_format = VA_DEVICE_FORMAT;
Uint8 VA_channels = VA_DEVICE_CHANNELS;

// Shared with the audio thread: only touched with the device locked, or from the callback itself
// (which SDL runs with the device locked).
static VA_Channel_t channels[VA_MAX_CHANNELS] = {
    {nullptr, 0, 0, VA_CHANNEL_FREE}, {nullptr, 0, 0, VA_CHANNEL_FREE}, {nullptr, 0, 0, VA_CHANNEL_FREE},
    {nullptr, 0, 0, VA_CHANNEL_FREE}, {nullptr, 0, 0, VA_CHANNEL_FREE}};
static VA_Music_t* current_music = nullptr;

// The device VA_Init opened; 0 when none is open, and then there is no audio thread to keep out.
static SDL_AudioDeviceID VA_device = 0;

static void lockDevice() {
    if (VA_device != 0) SDL_LockAudioDevice(VA_device);
}

static void unlockDevice() {
    if (VA_device != 0) SDL_UnlockAudioDevice(VA_device);
}

static bool isChannel(int channel) {
    return channel >= 0 && channel < VA_MAX_CHANNELS;
}

// Frees a channel; the caller holds the device lock or is the callback.
static void freeChannel(int channel) {
    channels[channel].sound = nullptr;
    channels[channel].pos = 0;
    channels[channel].times = 0;
    channels[channel].state = VA_CHANNEL_FREE;
}

// Converts len bytes of samples in the given format to the device settings. Returns a buffer the
// caller frees with SDL_free and sets *outLength to its length in bytes, cut to whole device
// frames. Returns null and 0 when the samples cannot be converted.
static Uint8* convertToDevice(const Uint8* data, Sint64 len, SDL_AudioFormat format, int fileChannels,
                              int fileRate, Uint32* outLength) {
    *outLength = 0;
    SDL_AudioCVT cvt;
    if (len <= 0 || SDL_BuildAudioCVT(&cvt, format, fileChannels, fileRate, VA_format, VA_channels, VA_freq) < 0)
        return nullptr;
    if (len > INT_MAX / cvt.len_mult) return nullptr;  // SDL counts bytes in an int

    Uint8* buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(len) * cvt.len_mult));
    if (buf == nullptr) return nullptr;
    SDL_memcpy(buf, data, static_cast<size_t>(len));
    cvt.buf = buf;
    cvt.len = static_cast<int>(len);
    if (SDL_ConvertAudio(&cvt) < 0) {
        SDL_free(buf);
        return nullptr;
    }
    const int frameBytes = SDL_AUDIO_BITSIZE(VA_format) / 8 * VA_channels;
    *outLength = static_cast<Uint32>(cvt.len_cvt - cvt.len_cvt % frameBytes);
    return buf;
}

static void startDecoderThread();  // with the music streaming, below

// Opens the default playback device with the settings and starts it; 0 when it cannot be opened.
static SDL_AudioDeviceID openDevice() {
    SDL_AudioSpec desired;
    SDL_zero(desired);
    desired.freq = VA_freq;
    desired.format = VA_format;
    desired.channels = VA_channels;
    desired.samples = VA_BUFFER_FRAMES;
    desired.callback = audioCallback;
    desired.userdata = nullptr;

    // No allowed changes: SDL converts to what the device really plays, the callback always
    // works in the format above.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &desired, nullptr, 0);
    if (device != 0) SDL_PauseAudioDevice(device, 0);
    return device;
}

void VA_Init(int freq, SDL_AudioFormat format, int channels) {
    VA_freq = freq;
    VA_format = format;
    VA_channels = static_cast<Uint8>(channels);
    startDecoderThread();
    // On failure VA_device stays 0 and nothing is heard.
    VA_device = openDevice();
}

SDL_AudioDeviceID VA_GetDevice() {
    return VA_device;
}

// The mixer never pauses its device: a stopped one was lost, or closed under the mixer.
static bool deviceStopped() {
    return SDL_GetAudioDeviceStatus(VA_device) == SDL_AUDIO_STOPPED;
}

bool VA_DeviceRemoved(SDL_AudioDeviceID device) {
    if (device == 0 || device != VA_device || !deviceStopped()) return false;
    // Joins the audio thread, which a lost device no longer runs the callback on anyway.
    SDL_CloseAudioDevice(VA_device);
    VA_device = 0;
    return true;
}

bool VA_ReopenDevice() {
    if (VA_device != 0 && !deviceStopped()) return false;
    VA_DeviceRemoved(VA_device);
    VA_device = openDevice();
    return VA_device != 0;
}

static Uint32 readLE32(const Uint8* p) {
    return Uint32(p[0]) | Uint32(p[1]) << 8 | Uint32(p[2]) << 16 | Uint32(p[3]) << 24;
}

// True when every length in the Vorbis comment header fits in that header. The decoder allocates
// the vendor string and the comment table from these 32-bit fields before it checks them against
// the packet, so a damaged file could make it allocate gigabytes, or overflow the size of the table
// and write past it. The comment header is the packet that starts the second Ogg page, as the
// decoder expects; it may run on over later pages.
static bool vorbisCommentsFit(const char* filename) {
    FILE* file = openRegularFile(filename);
    if (file == nullptr) return false;
    std::vector<Uint8> packet;
    bool complete = false;
    for (int page = 0; !complete; page++) {
        Uint8 header[OGG_PAGE_HEADER_BYTES];
        Uint8 segments[OGG_SEGMENT_MAX_BYTES];
        if (fread(header, 1, sizeof header, file) != sizeof header || memcmp(header, "OggS", 4) != 0) break;
        const int count = header[OGG_PAGE_HEADER_BYTES - 1];
        if (fread(segments, 1, count, file) != size_t(count)) break;
        if (page == 0) {  // the identification header
            long body = 0;
            for (int i = 0; i < count; i++) body += segments[i];
            if (fseek(file, body, SEEK_CUR) != 0) break;
            continue;
        }
        int i = 0;
        for (; i < count; i++) {
            const size_t at = packet.size();
            packet.resize(at + segments[i]);
            if (fread(packet.data() + at, 1, segments[i], file) != segments[i]) break;
            if (segments[i] < OGG_SEGMENT_MAX_BYTES) {
                complete = true;
                break;
            }
        }
        if (!complete && i < count) break;  // the file ended inside the page
    }
    fclose(file);
    if (!complete) return false;

    // "\x03vorbis", the vendor string, the number of comments, then each comment; each string is
    // preceded by its length.
    const size_t size = packet.size();
    size_t at = VORBIS_HEADER_MARK_BYTES;
    if (size < at + 4 || memcmp(&packet[0], "\x03vorbis", VORBIS_HEADER_MARK_BYTES) != 0) return false;
    const Uint32 vendor = readLE32(&packet[at]);
    at += 4;
    if (vendor > size - at || size - at - vendor < 4) return false;
    at += vendor;
    const Uint32 comments = readLE32(&packet[at]);
    at += 4;
    if (comments > (size - at) / 4) return false;
    for (Uint32 c = 0; c < comments; c++) {
        if (size - at < 4) return false;
        const Uint32 length = readLE32(&packet[at]);
        at += 4;
        if (length > size - at) return false;
        at += length;
    }
    return true;
}

// ---- Music streaming ---------------------------------------------------------------------------
//
// One track plays at a time, so one ring serves them all: VA_PlayMusic empties it and makes its
// track the streamed one. The decoder (the decoder thread, the main loop's pump, or VA_PlayMusic
// decoding the first chunk) appends to the ring; the callback takes from its front. Each side moves
// only its own counter, so neither waits for the other. The counters count bytes and wrap around
// with the ring; written - read is what the ring holds.
//
// The decoder runs a track for ever: at the end of a pass it goes back to the top and decodes the
// next pass straight after it, so a loop point is joined without a gap. The callback counts the
// passes (times) and stops where the last one ends; what was decoded beyond it is thrown away when
// the track plays again.
//
// The decoder's side (the stream's fields, the streamed track) is guarded by decoderLock, which the
// callback never takes. A holder decodes at most one Vorbis packet before it lets go.

struct VA_Stream_t {
    stb_vorbis* vorbis;
    int channels;                 // of the file: 1 or 2
    Sint64 frames;                // the file's length in its sample frames; a pass decodes no further
    SDL_AudioStream* converter;   // from the file's rate and channels to the device settings
    // Where the decoder stands in the current pass.
    Sint64 decoded;               // sample frames of the file
    Uint32 passBytes;             // bytes put into the ring
    bool flushed;                 // the pass's last packet is in the converter, which empties
    // 16-bit values of one pass at the device settings, known once the decoder has reached the end of
    // the first pass, -1 until then. Every pass is the same. Stored before anything of the next pass
    // goes into the ring, so the callback that sees the next pass's bytes also sees where it starts.
    std::atomic<Sint32> passValues;
};

static Uint8 ring[VA_MUSIC_RING_BYTES];
static std::atomic<Uint32> ringWritten{0};
static std::atomic<Uint32> ringRead{0};

static SDL_mutex* decoderLock = nullptr;  // made by VA_Init; without it only the main thread decodes
static SDL_sem* decoderWake = nullptr;    // posted by the callback; null where no decoder thread runs
static VA_Music_t* streamed = nullptr;    // the track the ring holds (decoderLock)

static void lockDecoder() {
    if (decoderLock != nullptr) SDL_LockMutex(decoderLock);
}

static void unlockDecoder() {
    if (decoderLock != nullptr) SDL_UnlockMutex(decoderLock);
}

static void wakeDecoder() {
    if (decoderWake != nullptr) SDL_SemPost(decoderWake);
}

static Uint32 ringRoom() {
    return VA_MUSIC_RING_BYTES - (ringWritten - ringRead);
}

static void ringPut(const Uint8* data, Uint32 bytes) {
    const Uint32 written = ringWritten;
    const Uint32 at = written % VA_MUSIC_RING_BYTES;
    const Uint32 first = SDL_min(bytes, VA_MUSIC_RING_BYTES - at);
    SDL_memcpy(ring + at, data, first);
    SDL_memcpy(ring, data + first, bytes - first);
    ringWritten = written + bytes;
}

static void ringTake(Uint8* out, Uint32 bytes) {
    const Uint32 read = ringRead;
    const Uint32 at = read % VA_MUSIC_RING_BYTES;
    const Uint32 first = SDL_min(bytes, VA_MUSIC_RING_BYTES - at);
    SDL_memcpy(out, ring + at, first);
    SDL_memcpy(out + first, ring, bytes - first);
    ringRead = read + bytes;
}

// Back to the top of the file, for the first pass or the next.
static void rewindStream(VA_Stream_t& s) {
    SDL_AudioStreamClear(s.converter);
    s.passBytes = 0;
    s.flushed = false;
    // A file that cannot go back to its top ends the pass at once.
    s.decoded = stb_vorbis_seek_start(s.vorbis) ? 0 : s.frames;
}

// One step of the decoder, with decoderLock held: converted music into the ring, or the next
// Vorbis packet into the converter, or the end of a pass. Adds the bytes it put into the ring to
// *added; false when it could do nothing: the ring is full, or the track has nothing to give.
static bool decodeStep(Uint32* added) {
    if (streamed == nullptr || streamed->stream == nullptr) return false;
    VA_Stream_t& s = *streamed->stream;
    const Uint32 frameBytes = Uint32(sizeof(Sint16)) * VA_channels;
    if (ringRoom() < frameBytes) return false;

    // Whole device frames through a buffer of their own: the ring may wrap inside one.
    static Uint8 converted[VORBIS_MAX_FRAME_SAMPLES * sizeof(Sint16) * 2];
    const int ready = SDL_AudioStreamAvailable(s.converter);
    if (ready > 0) {
        Uint32 bytes = SDL_min(SDL_min(Uint32(ready), ringRoom()), Uint32(sizeof converted));
        bytes -= bytes % frameBytes;
        const int got = SDL_AudioStreamGet(s.converter, converted, int(bytes));
        if (got <= 0) return false;
        ringPut(converted, Uint32(got));
        s.passBytes += Uint32(got);
        *added += Uint32(got);
        return true;
    }
    if (s.flushed) {  // the whole pass is in the ring
        if (s.passValues < 0) s.passValues = Sint32(s.passBytes / sizeof(Sint16));
        if (s.passBytes == 0) return false;  // nothing of the file decodes: the track is silence
        rewindStream(s);
        return true;
    }
    // Room for a whole packet, so none is cut short. The decode stops at the length the file
    // gave, whatever its pages hold.
    static short packet[VORBIS_MAX_FRAME_SAMPLES * 2];
    const int n = s.decoded < s.frames
                      ? stb_vorbis_get_frame_short_interleaved(s.vorbis, s.channels, packet, int(SDL_arraysize(packet)))
                      : 0;
    if (n > 0 && SDL_AudioStreamPut(s.converter, packet, n * s.channels * int(sizeof(short))) == 0) {
        s.decoded += n;
        return true;
    }
    SDL_AudioStreamFlush(s.converter);
    s.flushed = true;
    return true;
}

// Decodes the streamed track ahead until the ring is full or at least `limit` bytes went in, one
// step per hold of decoderLock. Returns the bytes added.
static Uint32 decodeAhead(Uint32 limit) {
    Uint32 added = 0;
    bool more = true;
    while (more && added < limit) {
        lockDecoder();
        more = decodeStep(&added);
        unlockDecoder();
    }
    return added;
}

static Uint32 chunkBytes() {
    return Uint32(VA_MUSIC_CHUNK_FRAMES) * Uint32(sizeof(Sint16)) * VA_channels;
}

// Makes the track the streamed one from its top: the ring emptied, the decoder rewound and the
// first chunk decoded, so the callback after it plays the start. The callback must not be taking
// from the ring: no track may be playing.
static void startStream(VA_Music_t* music) {
    lockDecoder();
    streamed = music;
    ringRead = 0;
    ringWritten = 0;
    if (music->stream != nullptr) rewindStream(*music->stream);
    unlockDecoder();
    decodeAhead(chunkBytes());
    wakeDecoder();
}

static int decoderThread(void*) {
    for (;;) {
        SDL_SemWait(decoderWake);
        decodeAhead(VA_MUSIC_RING_BYTES);
    }
}

// Once per run, from the first VA_Init: where SDL has threads, the decoder thread keeps the ring
// full from then on; elsewhere decoderWake stays null and the main loop's VA_PumpMusic alone feeds
// the ring.
static void startDecoderThread() {
    if (decoderLock != nullptr) return;
    decoderLock = SDL_CreateMutex();
    decoderWake = SDL_CreateSemaphore(0);
    SDL_Thread* thread = decoderLock != nullptr && decoderWake != nullptr
                             ? SDL_CreateThread(decoderThread, "music decoder", nullptr)
                             : nullptr;
    if (thread != nullptr) {
        SDL_DetachThread(thread);  // it waits for the callback until the process ends
    } else if (decoderWake != nullptr) {
        SDL_DestroySemaphore(decoderWake);
        decoderWake = nullptr;
    }
}

Uint32 VA_PumpMusic() {
    return decodeAhead(chunkBytes());
}

void VA_FillMusicRing() {
    decodeAhead(VA_MUSIC_RING_BYTES);
}

// Opens an Ogg Vorbis file for streaming; null for a file that is refused. The header is checked
// before anything is decoded: the mixer only converts mono and stereo, and a modded or damaged file
// that claims hours of sound would overflow the counters of a pass. The first packet is decoded
// once, as a check that the file has sound at all. *frames is the length at the device rate.
static VA_Stream_t* openStream(const char* filename, Sint32* frames) {
    if (!vorbisCommentsFit(filename)) return nullptr;
    int error = 0;
    FILE* file = openRegularFile(filename);
    // The decoder closes the file with itself, also when it refuses it.
    stb_vorbis* vorbis = file != nullptr ? stb_vorbis_open_file(file, 1, &error, nullptr) : nullptr;
    if (vorbis == nullptr) return nullptr;

    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const int channels = info.channels;
    const Sint64 rate = info.sample_rate;
    const Sint64 length = stb_vorbis_stream_length_in_samples(vorbis);  // frames; 0 when unknown
    SDL_AudioStream* converter = nullptr;
    if (channels < 1 || channels > 2 || rate < VA_MUSIC_MIN_RATE || rate > VA_MUSIC_MAX_RATE || length <= 0 ||
        length > rate * VA_MUSIC_MAX_SECONDS || !stb_vorbis_seek_start(vorbis) ||
        (converter = SDL_NewAudioStream(AUDIO_S16LSB, Uint8(channels), int(rate), VA_format, VA_channels, VA_freq)) ==
            nullptr) {
        stb_vorbis_close(vorbis);
        return nullptr;
    }
    *frames = Sint32(length * VA_freq / rate);
    return new VA_Stream_t{vorbis, channels, length, converter, 0, 0, false, {-1}};
}

VA_Music_t* VA_LoadMusic(const char* filename) {
    VA_Music_t* music = new VA_Music_t{0, 0, 0, nullptr, VA_MUSIC_STOPPED};
    music->stream = openStream(filename, &music->samples);
    return music;
}

void VA_PlayMusic(VA_Music_t* music, int loop) {
    if (music == nullptr) return;
    lockDevice();
    if (current_music != nullptr) {
        current_music->pos = 0;
        current_music->state = VA_MUSIC_STOPPED;
    }
    current_music = music;
    music->pos = 0;
    music->times = loop;
    unlockDevice();
    startStream(music);
    lockDevice();
    music->state = VA_MUSIC_PLAYING;
    unlockDevice();
}

void VA_PauseMusic() {
    lockDevice();
    if (current_music != nullptr && current_music->state != VA_MUSIC_INVALID)
        current_music->state = VA_MUSIC_PAUSED;
    unlockDevice();
}

void VA_ResumeMusic() {
    lockDevice();
    VA_Music_t* music = current_music;
    const bool stopped = music != nullptr && music->state == VA_MUSIC_STOPPED;
    unlockDevice();
    // The ring of a stopped track holds where it stopped, not its top.
    if (stopped) startStream(music);
    lockDevice();
    if (current_music != nullptr && current_music->state != VA_MUSIC_INVALID)
        current_music->state = VA_MUSIC_PLAYING;
    unlockDevice();
}

void VA_StopMusic() {
    lockDevice();
    if (current_music != nullptr && current_music->state != VA_MUSIC_INVALID) {
        current_music->pos = 0;
        current_music->state = VA_MUSIC_STOPPED;
    }
    unlockDevice();
}

int VA_GetMusicState() {
    lockDevice();
    const int state = current_music != nullptr ? current_music->state : VA_MUSIC_INVALID;
    unlockDevice();
    return state;
}

void VA_DeleteMusic(VA_Music_t* music) {
    if (music == nullptr) return;
    lockDevice();
    if (music == current_music) current_music = nullptr;
    unlockDevice();
    lockDecoder();
    if (music == streamed) streamed = nullptr;
    if (music->stream != nullptr) {
        stb_vorbis_close(music->stream->vorbis);
        SDL_FreeAudioStream(music->stream->converter);
        delete music->stream;
    }
    unlockDecoder();
    delete music;
}

// False when a chunk that SDL's WAV reader loads whole (fmt, fact, data) claims more bytes than the
// file holds after it. The reader allocates what a chunk header claims before it reads, so a few
// damaged bytes would make it ask for gigabytes; such a file is treated as an unreadable one. The
// walk stops at the data chunk, where the reader stops too, and leaves everything else to the reader.
static bool wavChunksFit(const char* filename) {
    SDL_RWops* file = openRegularFileRW(filename);
    if (file == nullptr) return false;
    const Sint64 size = SDL_RWsize(file);
    bool fits = true;
    Uint8 header[WAV_CHUNK_HEADER_BYTES];
    // Chunks follow the RIFF header; the reader also takes a file that starts at its "WAVE".
    Sint64 at = SDL_RWread(file, header, 4, 1) == 1 && memcmp(header, "WAVE", 4) == 0 ? 4 : WAV_RIFF_HEADER_BYTES;
    while (at + WAV_CHUNK_HEADER_BYTES <= size && SDL_RWseek(file, at, RW_SEEK_SET) == at &&
           SDL_RWread(file, header, sizeof header, 1) == 1) {
        const Sint64 length = Sint64(header[4]) | Sint64(header[5]) << 8 | Sint64(header[6]) << 16 |
                              Sint64(header[7]) << 24;
        const bool data = memcmp(header, "data", 4) == 0;
        if (data || memcmp(header, "fmt ", 4) == 0 || memcmp(header, "fact", 4) == 0) {
            if (length > size - at - WAV_CHUNK_HEADER_BYTES) {
                fits = false;
                break;
            }
        }
        if (data) break;
        at += WAV_CHUNK_HEADER_BYTES + length + (length & 1);  // chunks are padded to an even length
    }
    SDL_RWclose(file);
    return fits;
}

VA_Sound_t* VA_LoadSound(const char* filename) {
    VA_Sound_t* sound = new VA_Sound_t{0, nullptr};

    SDL_AudioSpec spec;
    Uint8* wav = nullptr;
    Uint32 wavLength = 0;
    if (wavChunksFit(filename) &&
        SDL_LoadWAV_RW(openRegularFileRW(filename), 1, &spec, &wav, &wavLength) != nullptr) {
        sound->buffer = convertToDevice(wav, wavLength, spec.format, spec.channels, spec.freq, &sound->length);
        SDL_FreeWAV(wav);
    }
    return sound;
}

int VA_PlaySound(VA_Sound_t* sound, int loop) {
    if (sound == nullptr) return VA_NO_CHANNEL;
    lockDevice();
    int channel = 0;  // with none free, the sound cuts off channel 0
    for (int i = 0; i < VA_MAX_CHANNELS; i++) {
        if (channels[i].state == VA_CHANNEL_FREE) {
            channel = i;
            break;
        }
    }
    channels[channel].sound = sound;
    channels[channel].times = loop;
    channels[channel].pos = 0;
    channels[channel].state = VA_CHANNEL_PLAYING;
    unlockDevice();
    return channel;
}

void VA_PauseChannel(int channel) {
    lockDevice();
    for (int i = 0; i < VA_MAX_CHANNELS; i++) {
        if ((channel == i || channel == VA_ALL_CHANNELS) && channels[i].state == VA_CHANNEL_PLAYING)
            channels[i].state = VA_CHANNEL_PAUSED;
    }
    unlockDevice();
}

void VA_ResumeChannel(int channel) {
    lockDevice();
    for (int i = 0; i < VA_MAX_CHANNELS; i++) {
        if ((channel == i || channel == VA_ALL_CHANNELS) && channels[i].state == VA_CHANNEL_PAUSED)
            channels[i].state = VA_CHANNEL_PLAYING;
    }
    unlockDevice();
}

void VA_StopChannel(int channel) {
    lockDevice();
    for (int i = 0; i < VA_MAX_CHANNELS; i++) {
        if (channel == i || channel == VA_ALL_CHANNELS) freeChannel(i);
    }
    unlockDevice();
}

int VA_GetChannelState(int channel) {
    if (!isChannel(channel)) return VA_CHANNEL_INVALID;
    lockDevice();
    const int state = channels[channel].state;
    unlockDevice();
    return state;
}

void VA_DeleteSound(VA_Sound_t* sound) {
    if (sound == nullptr) return;
    lockDevice();
    for (int i = 0; i < VA_MAX_CHANNELS; i++) {
        if (channels[i].sound == sound) freeChannel(i);
    }
    SDL_free(sound->buffer);
    sound->buffer = nullptr;
    unlockDevice();
    delete sound;
}

// Copies the current track from the ring into the whole buffer at full level. A pass that ends
// inside the buffer goes on from the start of the track while passes remain, as often as the
// buffer needs, so a track shorter than one buffer loops seamlessly too. Where the decoder is
// behind, the rest of the buffer stays silent and the track goes on from there next time.
static void mixMusic(Uint8* stream, int len) {
    VA_Music_t* music = current_music;
    if (music == nullptr || music->state != VA_MUSIC_PLAYING) return;

    // What the ring holds is read before the length of a pass, which the decoder stores before it
    // adds anything of the next pass: the next pass is never taken for more of this one.
    Uint32 buffered = ringWritten - ringRead;
    const Sint32 total = music->stream != nullptr ? music->stream->passValues.load() : 0;  // -1: not known yet
    Uint32 filled = 0;
    for (;;) {
        Uint32 size = SDL_min(Uint32(len) - filled, buffered);
        if (total >= 0) size = SDL_min(size, Uint32(total - music->pos) * Uint32(sizeof(Sint16)));
        ringTake(stream + filled, size);
        buffered -= size;
        music->pos += Sint32(size / sizeof(Sint16));
        filled += size;
        if (filled >= Uint32(len) || total < 0 || music->pos < total) break;

        // The pass ended inside this buffer.
        if (music->times == 0) {
            music->pos = 0;
            music->state = VA_MUSIC_STOPPED;
            break;
        }
        if (music->times > 0) music->times--;
        music->pos = 0;
        if (total == 0 && music->times < 0) break;  // an empty track loops for ever in silence
    }
    wakeDecoder();
}

// SDL_MixAudioFormat's sum for signed 16-bit samples in the host's byte order, written as a loop
// the compiler turns into vector code: the sound scaled by volume / SDL_MIX_MAXVOLUME (truncated
// toward zero), added, and clipped to 16 bits. Gives the same samples as SDL's own loop, which
// takes one sample at a time and was most of the callback's time.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("tree-vectorize")))
#endif
static void mixS16(Uint8* dst, const Uint8* src, Uint32 bytes, int volume) {
    Sint16* __restrict out = reinterpret_cast<Sint16*>(dst);
    const Sint16* __restrict in = reinterpret_cast<const Sint16*>(src);
    const Uint32 samples = bytes / 2;
    for (Uint32 i = 0; i < samples; i++) {
        const int sum = out[i] + in[i] * volume / SDL_MIX_MAXVOLUME;
        out[i] = Sint16(sum > SDL_MAX_SINT16 ? SDL_MAX_SINT16 : sum < SDL_MIN_SINT16 ? SDL_MIN_SINT16 : sum);
    }
}

static void mixSound(Uint8* dst, const Uint8* src, Uint32 bytes) {
    if (VA_format == AUDIO_S16SYS)
        mixS16(dst, src, bytes, VA_SOUND_VOLUME);
    else
        SDL_MixAudioFormat(dst, src, VA_format, bytes, VA_SOUND_VOLUME);
}

// Adds one channel's sound at half level, looping like the music.
static void mixChannel(int channel, Uint8* stream, Uint32 len) {
    VA_Channel_t& ch = channels[channel];
    const Uint32 length = ch.sound->length;
    Uint32 filled = 0;
    for (;;) {
        const Uint32 size = SDL_min(length - Uint32(ch.pos), len - filled);
        if (size > 0) mixSound(stream + filled, ch.sound->buffer + ch.pos, size);
        ch.pos += Sint32(size);
        filled += size;
        if (filled >= len) return;

        if (ch.times == 0) {
            freeChannel(channel);
            return;
        }
        if (ch.times > 0) ch.times--;
        ch.pos = 0;
        if (length == 0 && ch.times < 0) return;
    }
}

void audioCallback(void* userdata, Uint8* stream, int len) {
    (void)userdata;
    if (len <= 0) return;
    SDL_memset(stream, 0, len);
    mixMusic(stream, len);
    for (int i = 0; i < VA_MAX_CHANNELS; i++) {
        if (channels[i].state == VA_CHANNEL_PLAYING) mixChannel(i, stream, Uint32(len));
    }
}
