#pragma once

#include <cstdint>

// Host stand-in for the console's voice library: a pool of 64 software
// voices mixed into 32 kHz stereo once per 5 ms audio frame. A voice plays
// 4-bit ADPCM, PCM16 or PCM8 data from audio memory at a sample-rate ratio,
// with a linear volume and a pan the mixer library sets. Gains ramp over a
// frame; a voice that is stopped, freed or taken away while it plays fades
// out over the next frame the same way, so it never ends on a step.

constexpr int AX_MAX_VOICES = 64;
constexpr int AX_SAMPLE_RATE = 32000;
// Output samples (per side) in one 5 ms audio frame.
constexpr int AX_FRAME_SAMPLES = 160;
constexpr int AX_FRAMES_PER_SECOND = 200;

// Voice priorities: 0 is a free voice; AXAcquireVoice takes a free voice or
// drops the lowest-priority one below the one asked for.
constexpr uint32_t AX_PRIORITY_FREE = 0;
constexpr uint32_t AX_PRIORITY_MAX = 31;

enum { AX_PB_STATE_STOP = 0, AX_PB_STATE_RUN = 1 };
enum { AX_PB_FORMAT_ADPCM = 0, AX_PB_FORMAT_PCM16 = 10, AX_PB_FORMAT_PCM8 = 25 };
// A stream voice loops over a ring that is refilled as it plays: at the
// loop it takes the predictor and scale of the loop context but keeps its
// decoding history, since the data runs on across the ring's end.
enum { AX_PB_TYPE_NORMAL = 0, AX_PB_TYPE_STREAM = 1 };

// Addresses are in the format's unit: nibbles for ADPCM (8-byte frames of a
// header byte and 14 sample nibbles), 16-bit samples for PCM16, bytes for
// PCM8. The end address is the last sample played.
struct AXPBADDR {
    uint16_t loopFlag;
    uint16_t format;
    uint32_t loopAddress;
    uint32_t endAddress;
    uint32_t currentAddress;
};

struct AXPBADPCM {
    int16_t a[8][2];  // predictor coefficients, 5.11 fixed point
    uint16_t gain;
    uint16_t predScale;
    int16_t yn1;
    int16_t yn2;
};

struct AXPBADPCMLOOP {
    uint16_t loopPredScale;
    int16_t loopYn1;
    int16_t loopYn2;
};

// ratio: input samples per output sample, 16.16 fixed point.
struct AXPBSRC {
    uint32_t ratio;
    uint16_t currentAddressFrac;
    int16_t last[2];
};

struct AXVPB;
// Told when a higher-priority request takes the voice away.
using AXVoiceCallback = void (*)(void* voice);
using AXUserCallback = void (*)();

struct AXVPB {
    int index;
    uint32_t priority;
    AXVoiceCallback callback;
    uint32_t userContext;  // the owner's word, for its own lookup
    void* userData;        // the owner's pointer
    uint32_t state;
    uint32_t type;
    AXPBADDR addr;
    AXPBADPCM adpcm;
    AXPBADPCMLOOP adpcmLoop;
    AXPBSRC src;
    // Set by the mixer library: linear gains of the two sides.
    float targetLeft;
    float targetRight;
    // What the last frame ended with; the next frame ramps from there.
    float gainLeft;
    float gainRight;
    // Interpolation state: the sample before and at the read position.
    int32_t s0;
    int32_t s1;
    bool primed;
};

void AXInit();
void AXQuit();
bool AXIsInit();

// A voice of the priority (1..31), stopped, or null. userData reaches the
// callback of a dropped voice as its argument.
AXVPB* AXAcquireVoice(uint32_t priority, AXVoiceCallback callback, void* userData);
void AXFreeVoice(AXVPB* voice);
// The voice of a pool index, for the mixer library.
AXVPB* AXGetVoice(int index);
void AXSetVoicePriority(AXVPB* voice, uint32_t priority);

void AXSetVoiceState(AXVPB* voice, uint32_t state);
void AXSetVoiceType(AXVPB* voice, uint32_t type);
void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr);
void AXSetVoiceCurrentAddr(AXVPB* voice, uint32_t address);
uint32_t AXGetVoiceCurrentAddr(const AXVPB* voice);
void AXSetVoiceLoop(AXVPB* voice, uint16_t loop);
void AXSetVoiceEndAddr(AXVPB* voice, uint32_t address);
void AXSetVoiceLoopAddr(AXVPB* voice, uint32_t address);
void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm);
void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop);
void AXSetVoiceSrc(AXVPB* voice, const AXPBSRC* src);
void AXSetVoiceSrcRatio(AXVPB* voice, float ratio);
// Linear gains of the two sides, taken by the next audio frame.
void AXSetVoiceGains(AXVPB* voice, float left, float right);

// Runs after each audio frame is mixed; returns the previous one.
AXUserCallback AXRegisterCallback(AXUserCallback callback);

// Mixes one audio frame of every running voice into interleaved stereo
// (AX_FRAME_SAMPLES pairs), then runs the registered callback. The host
// output calls it on the audio clock; tests and benchmarks call it
// directly.
void AXMixFrame(int16_t* out);
// Audio frames mixed since AXInit.
uint64_t AXGetFrameCount();

// The host's stand-in for disabled interrupts: a recursive lock that every
// audio frame runs under, so that the frame and its callbacks never see a
// voice, an articulator or state shared with them half changed. Returns a
// token for AXRestoreInterrupts.
int AXDisableInterrupts();
void AXRestoreInterrupts(int token);

class AXInterruptGuard {
public:
    AXInterruptGuard() : token_(AXDisableInterrupts()) {}
    ~AXInterruptGuard() { AXRestoreInterrupts(token_); }
    AXInterruptGuard(const AXInterruptGuard&) = delete;
    AXInterruptGuard& operator=(const AXInterruptGuard&) = delete;

private:
    int token_;
};
