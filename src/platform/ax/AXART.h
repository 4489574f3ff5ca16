#pragma once

#include <cstdint>

#include "platform/ax/AX.h"

// Host stand-in for the console's articulation library: per sound a chain
// of articulators that the service turns into the voice's level, pan and
// pitch once per audio frame. Units are the console's: attenuations in
// tenths of a decibel as 16.16 fixed point (dB × 655360), pitch in cents as
// 16.16 fixed point (octaves × 78643200), pan 0 (left) .. 64 .. 127 (right).

enum {
    AXART_TYPE_3D = 1,
    AXART_TYPE_PANNING = 2,
    AXART_TYPE_VOLUME = 3,
    AXART_TYPE_AVE = 4,  // volume envelope
    AXART_TYPE_PITCH = 5,
};

struct AXART_ART {
    uint32_t type;
    AXART_ART* next;
};

// A positioned source: horizontal angle in radians (positive to the right),
// vertical angle, distance (each unit attenuates by 6 dB at distance scale
// 1) and closing speed (not used: no Doppler).
struct AXART_3D {
    AXART_ART art;
    float hAngle;
    float vAngle;
    float dist;
    float closingSpeed;
    uint32_t update;
};

struct AXART_PANNING {
    AXART_ART art;
    uint8_t pan;
    uint8_t span;  // front to surround; the host mixes no surround
};

struct AXART_VOLUME {
    AXART_ART art;
    int32_t attenuation;
};

// Moves its attenuation by delta once per audio frame and holds it at the
// target.
struct AXART_AVE {
    AXART_ART art;
    int32_t attenuation;
    int32_t target;
    int32_t delta;
};

struct AXART_PITCH {
    AXART_ART art;
    int32_t cents;
};

struct AXART_SOUND {
    AXART_SOUND* next;
    AXART_SOUND* prev;
    AXVPB* axvpb;
    uint32_t sampleRate;
    AXART_ART* articulators;
    bool listed;
};

// The attenuation below which a voice is silent: -96 dB.
constexpr int32_t AXART_ATTENUATION_FLOOR = -62914560;

void AXARTInit();
void AXARTQuit();
void AXARTSet3DDistanceScale(float scale);

void AXARTInitSound(AXART_SOUND* sound, AXVPB* voice, uint32_t sampleRate);
// Appends an articulator to the sound's chain.
void AXARTAddArticulator(AXART_SOUND* sound, AXART_ART* articulator);
void AXARTAddSound(AXART_SOUND* sound);
void AXARTRemoveSound(AXART_SOUND* sound);

void AXARTInitArt3D(AXART_3D* art);
void AXARTInitArtPanning(AXART_PANNING* art);
void AXARTInitArtVolume(AXART_VOLUME* art);
void AXARTInitArtAVE(AXART_AVE* art);
void AXARTInitArtPitch(AXART_PITCH* art);

// Once per audio frame, from the frame callback: applies every listed
// sound's articulators to its voice.
void AXARTServiceSounds();

// What the service makes of a chain, for tests: total attenuation in dB,
// pan (-1..1) and source samples per output sample.
struct AXARTResult {
    float attenuationDb;
    float pan;
    float ratio;
};
AXARTResult AXARTEvaluate(const AXART_SOUND* sound);
