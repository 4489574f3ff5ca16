/*
 * Turns a listed sound's chain of articulators into a level, a pan and a resampling ratio for its
 * voice. Sounds and articulators are linked through their own fields and nothing is allocated
 * here, so both must outlive their time in the list. AXARTInitSound comes first, since it clears
 * the chain and the links; articulators are appended after it. From AXARTAddSound on,
 * AXARTServiceSounds steps the envelopes, has AXARTEvaluate add up the chain and passes the result
 * to the mixer library and the voice.
 */
#include "platform/ax/AXART.h"

#include <algorithm>
#include <cmath>

#include "platform/ax/MIX.h"

namespace {

AXART_SOUND* s_sounds = nullptr;
float s_distanceScale = 1.0f;

constexpr float kUnitsPerDb = 655360.0f;
constexpr float kUnitsPerCent = 65536.0f;

void initArt(AXART_ART* art, uint32_t type) {
    art->type = type;
    art->next = nullptr;
}

}  // namespace

void AXARTInit() {
    AXInterruptGuard guard;
    s_sounds = nullptr;
    s_distanceScale = 1.0f;
}

void AXARTQuit() { AXARTInit(); }

void AXARTSet3DDistanceScale(float scale) {
    AXInterruptGuard guard;
    // A negative scale would turn distance into a boost, so anything but a finite positive number
    // falls back to 1.
    s_distanceScale = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

void AXARTInitSound(AXART_SOUND* sound, AXVPB* voice, uint32_t sampleRate) {
    sound->next = nullptr;
    sound->prev = nullptr;
    sound->axvpb = voice;
    sound->sampleRate = sampleRate;
    sound->articulators = nullptr;
    sound->listed = false;
}

// The articulator must not already be in a chain: its next pointer is cleared here, which would
// cut off whatever follows it.
void AXARTAddArticulator(AXART_SOUND* sound, AXART_ART* articulator) {
    AXInterruptGuard guard;
    articulator->next = nullptr;
    AXART_ART** p = &sound->articulators;
    while (*p != nullptr) p = &(*p)->next;
    *p = articulator;
}

void AXARTAddSound(AXART_SOUND* sound) {
    AXInterruptGuard guard;
    // Linking a sound twice would make it its own neighbour and the service loop endless.
    if (sound->listed) return;
    sound->prev = nullptr;
    sound->next = s_sounds;
    if (s_sounds != nullptr) s_sounds->prev = sound;
    s_sounds = sound;
    sound->listed = true;
}

void AXARTRemoveSound(AXART_SOUND* sound) {
    AXInterruptGuard guard;
    if (!sound->listed) return;
    if (sound->prev != nullptr)
        sound->prev->next = sound->next;
    else
        s_sounds = sound->next;
    if (sound->next != nullptr) sound->next->prev = sound->prev;
    sound->next = sound->prev = nullptr;
    sound->listed = false;
}

void AXARTInitArt3D(AXART_3D* art) {
    initArt(&art->art, AXART_TYPE_3D);
    art->hAngle = art->vAngle = art->dist = art->closingSpeed = 0.0f;
    art->update = 1;
}

void AXARTInitArtPanning(AXART_PANNING* art) {
    initArt(&art->art, AXART_TYPE_PANNING);
    art->pan = 64;
    art->span = 127;
}

void AXARTInitArtVolume(AXART_VOLUME* art) {
    initArt(&art->art, AXART_TYPE_VOLUME);
    art->attenuation = 0;
}

void AXARTInitArtAVE(AXART_AVE* art) {
    initArt(&art->art, AXART_TYPE_AVE);
    art->attenuation = art->target = art->delta = 0;
}

void AXARTInitArtPitch(AXART_PITCH* art) {
    initArt(&art->art, AXART_TYPE_PITCH);
    art->cents = 0;
}

// Decibels and cents add up along the chain, but pan is overwritten, so the last 3D or panning
// articulator decides it. The casts rely on the AXART_ART header being the first member of each
// articulator type.
AXARTResult AXARTEvaluate(const AXART_SOUND* sound) {
    double atten = 0.0;
    float pan = 0.0f;
    double cents = 0.0;
    for (const AXART_ART* a = sound->articulators; a != nullptr; a = a->next) {
        switch (a->type) {
            case AXART_TYPE_3D: {
                const AXART_3D* d = reinterpret_cast<const AXART_3D*>(a);
                float dist = std::isfinite(d->dist) ? std::max(0.0f, d->dist) : 0.0f;
                atten += -6.0 * dist * s_distanceScale;
                pan = std::isfinite(d->hAngle) ? std::sin(d->hAngle) : 0.0f;
                break;
            }
            case AXART_TYPE_PANNING: {
                const AXART_PANNING* p = reinterpret_cast<const AXART_PANNING*>(a);
                int v = std::min<int>(p->pan, 127);
                // Each side has its own divisor because 64 is the centre: 0 gives -1, 64 gives 0
                // and 127 gives 1.
                pan = v <= 64 ? (v - 64) / 64.0f : (v - 64) / 63.0f;
                break;
            }
            case AXART_TYPE_VOLUME:
                atten += reinterpret_cast<const AXART_VOLUME*>(a)->attenuation / kUnitsPerDb;
                break;
            case AXART_TYPE_AVE:
                atten += reinterpret_cast<const AXART_AVE*>(a)->attenuation / kUnitsPerDb;
                break;
            case AXART_TYPE_PITCH:
                cents += reinterpret_cast<const AXART_PITCH*>(a)->cents / kUnitsPerCent;
                break;
            default:
                break;
        }
    }
    AXARTResult r;
    r.attenuationDb = static_cast<float>(atten);
    r.pan = pan;
    // A 16000 Hz sound raised by 1200 cents gives 0.5 * 2 = 1 source sample per output sample.
    r.ratio = static_cast<float>(sound->sampleRate / static_cast<double>(AX_SAMPLE_RATE) *
                                 std::exp2(cents / 1200.0));
    return r;
}

void AXARTServiceSounds() {
    AXInterruptGuard guard;
    for (AXART_SOUND* s = s_sounds; s != nullptr; s = s->next) {
        // The envelope steps first, so that this frame's level is the new one.
        for (AXART_ART* a = s->articulators; a != nullptr; a = a->next) {
            if (a->type == AXART_TYPE_3D) reinterpret_cast<AXART_3D*>(a)->update = 0;
            if (a->type != AXART_TYPE_AVE) continue;
            AXART_AVE* e = reinterpret_cast<AXART_AVE*>(a);
            // The 64-bit sum cannot overflow before it is held at the target. With target 0 and
            // delta 300000, -655360 goes to -355360, -55360, then 0 rather than 244640.
            int64_t next = int64_t{e->attenuation} + e->delta;
            if ((e->delta >= 0 && next >= e->target) || (e->delta < 0 && next <= e->target))
                next = e->target;
            e->attenuation = static_cast<int32_t>(next);
        }
        // Tested after the envelope loop, so envelopes keep moving while a sound has no voice.
        if (s->axvpb == nullptr) continue;
        AXARTResult r = AXARTEvaluate(s);
        // -20 dB gives 0.1; from -96 dB down the level is exactly 0.
        float level = r.attenuationDb <= -96.0f ? 0.0f : std::pow(10.0f, r.attenuationDb / 20.0f);
        MIXSetInput(s->axvpb, level, r.pan);
        AXSetVoiceSrcRatio(s->axvpb, r.ratio);
    }
}
