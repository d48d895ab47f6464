// SPDX-License-Identifier: MIT
// vesk_audio: the game's small mixer on the SDL audio device. One music track and up to five sound
// effects play at once. Sounds are converted to the device format when they are loaded; music is
// streamed: the track that plays is decoded and converted a little ahead of the callback into the
// music ring (about a second), so the callback on the audio thread only copies and adds.
//
// Everything except audioCallback and the decoder thread runs on the main thread. Every operation
// that changes what the callback reads holds the audio device lock, so the callback never sees a
// half-changed channel or track, nor a buffer that is being freed. The decoder thread, started by
// VA_Init, refills the ring whenever the callback has taken from it, and the main loop tops it up
// once per frame (VA_PumpMusic), which where SDL has no threads (the web build) is all the decoding
// there is. Neither takes the device lock while it decodes, and the callback takes no lock of the
// decoder's.
//
// A file that cannot be opened or decoded still gives a record: an empty one that plays as
// silence, so the game goes on without that sound.
#pragma once

#include <SDL2/SDL.h>

#include "constants.h"

// Music states. VA_MUSIC_INVALID is only returned, when there is no current track.
const int VA_MUSIC_INVALID = 0;
const int VA_MUSIC_PLAYING = 1;
const int VA_MUSIC_PAUSED = 2;
const int VA_MUSIC_STOPPED = 3;

// Channel states. VA_CHANNEL_INVALID is only returned, for a channel number outside 0 to 4.
const int VA_CHANNEL_INVALID = 0;
const int VA_CHANNEL_FREE = 1;
const int VA_CHANNEL_PLAYING = 2;
const int VA_CHANNEL_PAUSED = 3;

// A sound effect in the device format.
struct VA_Sound_t {
    Uint32 length;   // size of buffer in bytes
    Uint8* buffer;   // owned, SDL_malloc
};

// The decoder of a music file and where it stands (vesk_audio.cpp).
struct VA_Stream_t;

// A music track, streamed from its file.
struct VA_Music_t {
    Sint32 samples;       // length in sample frames at the device rate, as the file gives it
    Sint32 pos;           // read position in the current pass, in 16-bit values (a stereo frame is 2)
    Sint32 times;         // passes still to play after this one: 0 stops at the end, negative loops for ever
    VA_Stream_t* stream;  // owned; null for a file that was refused, which plays as silence
    Sint32 state;         // VA_MUSIC_*
};

// One playback slot for sound effects.
struct VA_Channel_t {
    VA_Sound_t* sound;  // not owned; null when free
    Sint32 pos;         // read position in bytes
    Sint32 times;       // as VA_Music_t::times
    Sint32 state;       // VA_CHANNEL_*
};

// Device settings; VA_Init overwrites them.
extern int VA_freq;
extern SDL_AudioFormat VA_format;
extern Uint8 VA_channels;

// Opens the default playback device and starts it. When it cannot be opened the mixer keeps
// working on its state and the game runs silently.
void VA_Init(int freq, SDL_AudioFormat format, int channels);
// The device the mixer plays on, 0 when it has none.
SDL_AudioDeviceID VA_GetDevice();
// The platform reported `device` gone (SDL_AUDIODEVICEREMOVED): when it is the mixer's and has
// really stopped, it is closed, and the mixer goes on silently, keeping its state, until
// VA_ReopenDevice; true then. A report read late may name a device opened since under the same
// number, which plays on.
bool VA_DeviceRemoved(SDL_AudioDeviceID device);
// When the mixer has no working device (none could be opened, or it was closed or lost), opens
// the default one with the settings of VA_Init; tracks and channels go on where they stood.
// True when a device was opened by this call; a device that plays is kept.
bool VA_ReopenDevice();

// Music: the new track is VA_MUSIC_STOPPED at position 0. loop is the number of extra passes
// (0 plays once, negative for ever). Loading opens and checks the file and keeps it open; playing
// starts it from the top and decodes its first chunk, so the next callback plays its start.
VA_Music_t* VA_LoadMusic(const char* filename);
void VA_PlayMusic(VA_Music_t* music, int loop);  // null: nothing changes
void VA_PauseMusic();
void VA_ResumeMusic();  // a stopped track plays again from the top
void VA_StopMusic();
int VA_GetMusicState();
void VA_DeleteMusic(VA_Music_t* music);  // accepts null

// Sounds: channel numbers 0 to 4, or VA_ALL_CHANNELS; any other number does nothing.
VA_Sound_t* VA_LoadSound(const char* filename);
// Returns the channel it took; null takes none and returns VA_NO_CHANNEL.
int VA_PlaySound(VA_Sound_t* sound, int loop);
void VA_PauseChannel(int channel);
void VA_ResumeChannel(int channel);
void VA_StopChannel(int channel);
int VA_GetChannelState(int channel);
void VA_DeleteSound(VA_Sound_t* sound);  // stops every channel that plays it; accepts null

// The main loop calls this once per presented frame: it decodes the playing track up to
// VA_MUSIC_CHUNK_FRAMES ahead, as far as the music ring has room. Where SDL has no threads this is
// all that feeds the ring; where the decoder thread runs, that has mostly filled it already and
// this finds little or nothing to do. Returns the bytes it added to the ring.
Uint32 VA_PumpMusic();
// Decodes the playing track ahead until the music ring is full, on the calling thread, whether the
// decoder thread runs or not: for the tests, tools and benchmarks that call audioCallback by hand,
// so that what it plays never depends on how far the decoder thread has got.
void VA_FillMusicRing();

// The SDL audio callback: fills len bytes of the device buffer with the music and the channels.
void audioCallback(void* userdata, Uint8* stream, int len);
