#pragma once

#include "elem/bent/core/Circular.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/bent/math/Vec4f.h"
#include "elem/resdata/MixingChannel.h"

namespace twig {
class SoundDataResource;
}

namespace mud {

class AudioBus;
class SoundChannel;

// Flags of Sound::make: the low 4 bits name the mixing channel whose bus is
// used when none is passed (channels above 3 mean the effects channel).
enum SoundFlags : unsigned {
    SOUND_MIXING_CHANNEL_MASK = 0x0F,
    SOUND_LOOPING = 0x10,
    SOUND_3D = 0x20,
};

// What makes a sound effect, a voice line or a looping ambience: a handle
// that stays valid from start to stop whether or not a voice is behind it.
// Setters only store; once a frame the handle updater decides what the
// voice needs. Volumes in dB (-100..0), pitch in octaves, pan -1..1, times
// in seconds. Non-numbers count as silence (volume), no change (pitch) or
// centre (pan), and a fade level of 0 is silence, never -infinity.
class Sound {
public:
    virtual ~Sound();
    virtual void setEnvelope(float attack, float decay, float sustain, float release) = 0;
    virtual bent::Vec4f getEnvelope() const = 0;
    virtual void setVolume(float dB) = 0;
    virtual float getVolume() = 0;
    virtual void adjustPitch(float octaves) = 0;
    virtual void setPan(float pan) = 0;
    virtual void setMinDistance(float distance) = 0;
    virtual void setMaxDistance(float distance) = 0;
    virtual void setFadeInTime(float seconds) = 0;
    virtual void setFadeOutTime(float seconds) = 0;
    virtual void setPosition(const bent::Vec3f& position) = 0;
    virtual void setVelocity(const bent::Vec3f& velocity) = 0;
    virtual void play() = 0;
    virtual void play(float delay) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual bool isPaused() = 0;
    virtual bool isLooping() = 0;
    virtual bool is3D() = 0;
    // The owner gives the handle up; it returns to the pool once the sound
    // is neither playing nor waiting to start.
    virtual void release() = 0;

    // An idle handle, or null without a sound system or data, or for 3D on
    // data that is not mono.
    static Sound* make(twig::SoundDataResource* data, unsigned flags, AudioBus* bus = nullptr);
    // make, the position for a 3D sound, play; the caller releases it.
    static Sound* play(twig::SoundDataResource* data, unsigned flags, AudioBus* bus,
                       const bent::Vec3f& position);
    // As play, released at once: it plays to its end. True when made.
    static bool playAndRelease(twig::SoundDataResource* data, unsigned flags, AudioBus* bus,
                               const bent::Vec3f& position);
};

// At most this many sounds start in one frame.
constexpr int kMaxSoundsStartedPerTick = 20;

// Stops every playing sound and, when asked, releases the handles. A handle
// its owner still holds is stopped but stays the owner's: released here
// only are the handles nobody holds any longer, so no owner is ever left
// with a handle that went back to the pool.
void stopAllSounds(bool release);
void pauseAllSounds();
void resumeAllSounds();
// Stops and releases every sound whose data lies in the range, then waits
// one frame, so that no voice uses the memory when the caller frees it.
void releaseAllSoundsInRange(void* start, int size);
bool queryAnySoundUsing(void* start, int size);
void verifyNoSoundsUsing(void* start, int size);
void releaseAllSoundHandles();

struct SoundHandleStats {
    int num3dHandles;
    int numNon3dHandles;
};
void getSoundHandleStats(SoundHandleStats& stats);

}  // namespace mud
