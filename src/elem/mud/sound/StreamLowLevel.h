#pragma once

#include <cstdint>

#include "elem/resdata/MusicResource.h"

struct AXVPB;

namespace gamecube {
struct AudioMemoryBlock;
// The audio frame's part of the stream: steps the volume ramps into the
// stream voices. Runs after the mixer in the audio frame callback.
void streamUpdateSettings();
}  // namespace gamecube

namespace mud {

// The stream's voices: one per channel, each looping over its own ring in
// audio memory, the play position as a cursor in interleaved bytes, and
// click-free volume changes.
namespace streaming_lowlevel {

constexpr int kMaxChannels = 2;
// Four seconds of 44.1 kHz ADPCM per channel, reserved at start-up.
constexpr unsigned kSavedRingSize = 100800;

// A volume ramp: 0x8000 is unity. A new target is reached in three audio
// frames, a reset rises from 0 in one.
struct Depopper {
    uint16_t target;
    uint16_t current;
    int steps;

    explicit Depopper(uint16_t value = 0x8000) : target(value), current(value), steps(0) {}
    void set(int value) {
        target = static_cast<uint16_t>(value);
        steps = 3;
    }
    void reset() {
        current = 0;
        steps = 1;
    }
    int update() {
        if (steps <= 0) return 0;
        const int delta = (static_cast<int>(target) - static_cast<int>(current)) / steps;
        --steps;
        current = static_cast<uint16_t>(current + delta);
        return delta;
    }
};

// Reserves the two saved rings from the low end of audio memory and hooks
// the audio frame callback. Before any resource file takes audio memory.
void init();
// Frees the voices, the rings and the saved rings (tests, shut-down).
void shutdown();

// Sets the voices up for a format (0..2; another is fatal, "Unsupported
// music format"), taking rings of max(4 s, 64 KB over the channels) each.
// False, having freed what it took, when the rings cannot be had.
bool setup(twig::MusicResource::Format format, int channels, int rate,
           const twig::ADPCMInfo* adpcm);
int getBufferSize();
// Acquires a voice for every channel that has none; false when one cannot
// be had.
bool reset();
void play();
void stop();
// Frees the voices and keeps the rings for the next stream.
void close();
// 0 no ring, 1 stopped, 2 running, 3 a voice was taken away.
int getStatus();
// The play cursor and the safe end a thirtieth of a second ahead, in
// interleaved bytes; false with both 0 when there is no voice.
bool getCursors(int* play, int* end);
// Whole units of all channels only; the size taken is returned.
int upload(int position, const void* data, int size);
int uploadSilence(int position, int size);
bool uploadDone();
// dB per side; NaN counts as -100 dB.
void setVolume(float left, float right);
int bytesToSamples(int bytes, twig::MusicResource::Format format, int channels);
inline int cursorPosToSamples(int bytes, twig::MusicResource::Format format, int channels) {
    return bytesToSamples(bytes, format, channels);
}
// The ramp target for a level in dB.
uint16_t volumeFromDb(float dB);

// The ADPCM loop context of a channel: the ring's first frame header, with
// no history (the de-interleaver calls it when a block lands there).
void setLoopContext(int channel, uint8_t predScale);

// Steps the ramps into the voices (the audio frame's part).
void updateRamps();

// For tests: the rings, the ramps and the voice of a channel.
gamecube::AudioMemoryBlock* getRing(int channel);
const Depopper& getRamp(int side);
AXVPB* getVoice(int channel);

}  // namespace streaming_lowlevel
}  // namespace mud
