#pragma once

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace twig {
class SoundDataResource;
}

namespace gamecube {
struct AudioMemoryBlock;
}

namespace mud {

class AudioBus;

// One voice playing one channel of a 'wave', with the articulation that
// pans, attenuates, shapes and pitches it; a stereo 'wave' plays on two,
// joined behind this interface. Sound handles are its only user. Volumes in
// dB, pitch in octaves, pan -1..1, times in seconds. Values are made sane
// before they are converted: non-numbers count as silence, centre or no
// change, envelope times are kept within 0..kMaxEnvelopeTime, levels within
// -96..0 dB and pitch within -16..16 octaves.
class SoundChannel {
public:
    static constexpr float kMaxEnvelopeTime = 100.0f;
    static constexpr float kMinDistance = 0.01f;

    virtual ~SoundChannel();
    virtual void setEnvelope(float attack, float decay, float sustain, float release) = 0;
    virtual void keyOn() = 0;
    virtual void keyOff() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual bool isPaused() = 0;
    virtual void setVolume(float dB) = 0;
    virtual void setPan(float pan) = 0;
    virtual void setVolume(float left, float right) = 0;
    virtual void adjustPitch(float octaves) = 0;
    virtual void setPosition(const bent::Vec3f& position) = 0;
    virtual void setMinDistance(float distance) = 0;
    virtual void setMaxDistance(float distance) = 0;
    // Gives the channel back; the tail of a release phase still finishes.
    virtual void release() = 0;

    // A mono channel for 3D use or mono data, otherwise a stereo pair; null
    // when the sound system is not running or no channel or voice is free.
    static SoundChannel* get(twig::SoundDataResource* data, AudioBus* bus, bool looping, bool is3D);
};

SoundChannel* getWithSubChan(twig::SoundDataResource* data, int dataChannel, AudioBus* bus,
                             bool looping, bool is3D);

// Starts the audio libraries, the silent block, the audio frame callback
// and the channel updater. Once; later calls do nothing. The argument is
// not used.
void initializeSoundSystem(const char* unused);
// Ends what initializeSoundSystem started, so that it may start again:
// every channel's voice is freed, the output stops and the silent block goes
// back to audio memory. The sounds and the music must be stopped first.
void shutdownSoundSystem();
bool soundSystemInitialized();

void set3dListener(const bent::Vec3f& position, const bent::Quat4f& orientation,
                   const bent::Vec3f& velocity);
const bent::Vec3f& get3dListenerPosition();
const bent::Quat4f& get3dListenerOrient();
const bent::Vec3f& get3dListenerVelocity();

struct SoundChannelStats {
    int numActiveChannels;
};
void getSoundChannelStats(SoundChannelStats& stats);

// The falloff in dB (0 or below) of a 3D sound at distance d, by the debug
// options "3d falloff style" and "3d falloff final". The minimum distance
// is kept at kMinDistance or more and the maximum above it.
float calc3dFalloff(float d, float minDistance, float maxDistance);

// The audio frame callback: articulation, mixer, then the stream voices.
void axUpdateCallback();

// Checks sound data ("wave") as its file loads; see registerLoadChecks.
void installSoundDataLoadHook();

}  // namespace mud

namespace gamecube {
// The 256 bytes of silence a one-shot voice loops on past its end.
AudioMemoryBlock* getAudioZeroBufferBlock();
}  // namespace gamecube
