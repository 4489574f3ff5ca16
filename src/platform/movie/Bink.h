#pragma once

#include <cstdint>

// Host stand-in for the movie library the game plays its cut-scenes with:
// files that FFmpeg's libavformat reads (the sample disc's are AVI with
// MPEG-4 pictures and PCM sound), decoded frame by frame when each is due,
// copied into a texture in the GX RGBA8 tile layout, and their sound
// played through two looping voices of the audio library over a ring in
// audio memory that the sound-memory pair provides.

// Open flags.
enum : uint32_t {
    BINK_OPEN_FRAME_RATE = 0x1000,  // play at the rate BinkSetFrameRate gave
    BINK_OPEN_NO_SKIP = 0x200000,   // never drop frames to catch up
};

// Copy formats.
enum : uint32_t {
    BINK_SURFACE_GX_RGBA8 = 3,  // 4x4 tiles of (A, R) then (G, B) pairs
};

struct BinkPlayer;

struct BINK {
    uint32_t Width;
    uint32_t Height;
    uint32_t Frames;    // frames in the movie
    uint32_t FrameNum;  // the frame the next BinkDoFrame shows, from 1
    uint32_t FrameRate;
    uint32_t FrameRateDiv;
    uint32_t ReadError;  // set when the file could not be read on, or ended early
    uint32_t Paused;
    uint32_t SoundTracks;  // 0 or 1
    BinkPlayer* player;
};
using HBINK = BINK*;

// Sound-memory pair: an audio-memory address of at least size bytes (0 when
// none), and its release.
using BinkAudioAlloc = uint32_t (*)(uint32_t size);
using BinkAudioFree = void (*)(uint32_t address);
// The sound system's open function, handed to BinkSetSoundSystem.
using BinkSoundOpen = int (*)(BinkAudioAlloc alloc, BinkAudioFree free);

// Plays movie sound through the audio library's voices.
int BinkOpenAX(BinkAudioAlloc alloc, BinkAudioFree free);
// False when the open function refuses.
bool BinkSetSoundSystem(BinkSoundOpen open, BinkAudioAlloc alloc, BinkAudioFree free);
// Where the picture buffers come from (null pair: the C library's).
void BinkSetMemory(void* (*alloc)(uint32_t size), void (*free)(void* p));
void BinkSetFrameRate(uint32_t rate, uint32_t div);

// The disc's entry of the path (named as every disc file is), read as AVI,
// the one container the disc's movies use, and nothing else: no other
// format and no other file it might name. Null when the file is missing or
// not such a movie.
HBINK BinkOpen(const char* path, uint32_t flags);
void BinkClose(HBINK bink);
// 1 while the current frame is not yet due.
int BinkWait(HBINK bink);
// Decodes the current frame; 0 when it did, 1 when there was none.
int BinkDoFrame(HBINK bink);
void BinkNextFrame(HBINK bink);
// Copies the decoded frame into a buffer of the format at (x, y); 0 when
// it did.
int BinkCopyToBuffer(HBINK bink, void* dest, int32_t pitch, uint32_t height, uint32_t x, uint32_t y,
                     uint32_t flags);
// 32768 is full level; the sound track's voices follow at once.
void BinkSetVolume(HBINK bink, uint32_t track, int32_t volume);
int BinkPause(HBINK bink, int pause);
// Back to a frame (only the first is supported: the movie restarts).
void BinkGoto(HBINK bink, uint32_t frame, int32_t flags);

// For tests: the sound's voice level (0..1) and the frames decoded so far.
float binkSoundGain(HBINK bink);
