#pragma once

#include "elem/mud/sound/SoundChannel.h"

namespace mud {

// A stereo sound on two mono channels hard-panned left and right, behind
// the one channel interface. Pan is equal-power: centred, each side is 3 dB
// down; a side's offset never goes below -96 dB.
class StereoSoundChannel : public SoundChannel {
public:
    static constexpr float kFloorDb = -96.0f;

    StereoSoundChannel(SoundChannel* left, SoundChannel* right);
    ~StereoSoundChannel() override;

    void setEnvelope(float attack, float decay, float sustain, float release) override;
    void keyOn() override;
    void keyOff() override;
    void stop() override;
    bool isPlaying() override;
    void pause() override;
    void resume() override;
    bool isPaused() override;
    void setVolume(float dB) override;
    void setPan(float pan) override;
    void setVolume(float left, float right) override;
    void adjustPitch(float octaves) override;
    [[noreturn]] void setPosition(const bent::Vec3f& position) override;
    [[noreturn]] void setMinDistance(float distance) override;
    [[noreturn]] void setMaxDistance(float distance) override;
    void release() override;

    SoundChannel* left;
    SoundChannel* right;
    float volume;
    float leftOffset;
    float rightOffset;

private:
    void applyVolumes();
};

SoundChannel* makeStereoSoundChannel(SoundChannel* left, SoundChannel* right);

}  // namespace mud
