// SPDX-License-Identifier: MIT
// vesk_audio: the mixer. See vesk_audio.h for who calls what and on which thread.
#include "audio/vesk_audio.h"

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

// Sets up the conversion from the given format to the device settings; false when there is none.
static bool buildConversion(SDL_AudioCVT* cvt, SDL_AudioFormat format, int fileChannels, int fileRate) {
    return SDL_BuildAudioCVT(cvt, format, fileChannels, fileRate, VA_format, VA_channels, VA_freq) >= 0;
}

// Converts the len bytes of samples at the start of buf, which holds len * cvt->len_mult bytes, in
// place. Returns the length of the result in bytes, cut to whole device frames, or -1 when the
// samples cannot be converted.
static Sint64 convertInPlace(SDL_AudioCVT* cvt, Uint8* buf, int len) {
    cvt->buf = buf;
    cvt->len = len;
    if (SDL_ConvertAudio(cvt) < 0) return -1;
    const int frameBytes = SDL_AUDIO_BITSIZE(VA_format) / 8 * VA_channels;
    return cvt->len_cvt - cvt->len_cvt % frameBytes;
}

// Converts len bytes of samples in the given format to the device settings. Returns a buffer the
// caller frees with SDL_free and sets *outLength to its length in bytes, cut to whole device
// frames. Returns null and 0 when the samples cannot be converted.
static Uint8* convertToDevice(const Uint8* data, Sint64 len, SDL_AudioFormat format, int fileChannels,
                              int fileRate, Uint32* outLength) {
    *outLength = 0;
    SDL_AudioCVT cvt;
    if (len <= 0 || !buildConversion(&cvt, format, fileChannels, fileRate)) return nullptr;
    if (len > INT_MAX / cvt.len_mult) return nullptr;  // SDL counts bytes in an int

    Uint8* buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(len) * cvt.len_mult));
    if (buf == nullptr) return nullptr;
    SDL_memcpy(buf, data, static_cast<size_t>(len));
    const Sint64 converted = convertInPlace(&cvt, buf, static_cast<int>(len));
    if (converted < 0) {
        SDL_free(buf);
        return nullptr;
    }
    *outLength = static_cast<Uint32>(converted);
    return buf;
}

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

// Decodes a whole Ogg Vorbis file and converts it to the device settings. Returns the samples
// (SDL_malloc'd) and sets *outLength to their length in bytes, cut to whole device frames; null and 0
// for a file that is refused. The header is checked before anything is decoded: the mixer only
// converts mono and stereo, and a modded or damaged file that claims hours of sound would otherwise
// take all memory. The decode stops at the length the file gave, whatever its pages hold.
//
// The track is decoded straight into the buffer it is converted in and kept in, sized from the
// length the header gave: a long track is held once while it loads, not twice.
static Uint8* loadMusicFile(const char* filename, Uint32* outLength) {
    *outLength = 0;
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
    SDL_AudioCVT cvt;
    if (channels < 1 || channels > 2 || rate < VA_MUSIC_MIN_RATE || rate > VA_MUSIC_MAX_RATE || length <= 0 ||
        length > rate * VA_MUSIC_MAX_SECONDS || !stb_vorbis_seek_start(vorbis) ||
        !buildConversion(&cvt, AUDIO_S16LSB, channels, static_cast<int>(rate))) {
        stb_vorbis_close(vorbis);
        return nullptr;
    }

    // Room for one more Vorbis frame than the length: the decoder is always given room for a whole
    // frame, since a frame that does not fit is cut short, and the last one may run past the length.
    const Sint64 capacity = (length + VORBIS_MAX_FRAME_SAMPLES) * channels;  // 16-bit values
    const Sint64 capacityBytes = capacity * Sint64(sizeof(short));
    Uint8* buf = nullptr;
    if (capacityBytes <= INT_MAX / cvt.len_mult)  // SDL counts bytes in an int
        buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(capacityBytes) * cvt.len_mult));
    short* data = reinterpret_cast<short*>(buf);
    Sint64 used = 0;  // 16-bit values
    Sint64 frames = 0;
    while (data != nullptr && frames < length) {
        const int n = stb_vorbis_get_frame_short_interleaved(vorbis, channels, data + used, int(capacity - used));
        if (n == 0) break;
        frames += n;
        used += Sint64(n) * channels;
    }
    stb_vorbis_close(vorbis);
    if (buf == nullptr || frames == 0) {
        SDL_free(buf);
        return nullptr;
    }

    const Sint64 converted = convertInPlace(&cvt, buf, static_cast<int>(used * Sint64(sizeof(short))));
    if (converted < 0) {
        SDL_free(buf);
        return nullptr;
    }
    // What the conversion did not use goes back: with a change of rate that can be most of it.
    if (converted > 0) {
        if (Uint8* fitted = static_cast<Uint8*>(SDL_realloc(buf, static_cast<size_t>(converted)))) buf = fitted;
    }
    *outLength = static_cast<Uint32>(converted);
    return buf;
}

VA_Music_t* VA_LoadMusic(const char* filename) {
    VA_Music_t* music = new VA_Music_t{0, 0, 0, nullptr, VA_MUSIC_STOPPED};
    Uint32 length = 0;
    music->output = reinterpret_cast<Sint16*>(loadMusicFile(filename, &length));
    // Counted at the device rate: a file at another rate converts to more or fewer frames than
    // it decoded, and the callback must stop at the end of what was converted.
    music->samples = static_cast<Sint32>(length / (sizeof(Sint16) * VA_channels));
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
    current_music->pos = 0;
    current_music->state = VA_MUSIC_PLAYING;
    current_music->times = loop;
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
    SDL_free(music->output);
    music->output = nullptr;
    unlockDevice();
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

// Copies the current track into the whole buffer at full level. A pass that ends inside the
// buffer goes on from the start of the track while passes remain, as often as the buffer needs,
// so a track shorter than one buffer loops seamlessly too.
static void mixMusic(Uint8* stream, int len) {
    VA_Music_t* music = current_music;
    if (music == nullptr || music->state != VA_MUSIC_PLAYING) return;

    const Sint32 total = music->samples * VA_channels;  // 16-bit values of the track
    const Uint8* output = reinterpret_cast<const Uint8*>(music->output);
    int filled = 0;
    for (;;) {
        const int left = (total - music->pos) * int(sizeof(Sint16));
        const int size = SDL_min(left, len - filled);
        if (size > 0) SDL_memcpy(stream + filled, output + music->pos * sizeof(Sint16), size);
        music->pos += size / int(sizeof(Sint16));
        filled += size;
        if (filled >= len) return;

        // The pass ended inside this buffer.
        if (music->times == 0) {
            music->pos = 0;
            music->state = VA_MUSIC_STOPPED;
            return;
        }
        if (music->times > 0) music->times--;
        music->pos = 0;
        if (total == 0 && music->times < 0) return;  // an empty track loops for ever in silence
    }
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
