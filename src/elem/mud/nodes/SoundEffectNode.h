#pragma once

#include <cstdint>

#include "elem/mud/nodes/LocatorNode.h"
#include "elem/mud/sound/AudioBus.h"

namespace twig {
class SoundDataResource;
}

namespace mud {

class Sound;

// "sndfx": plays one sound while `enable` is set, placed at the node when
// it is 3D, and reports whether it still plays. Its record continues at 40
// with a self-relative pointer (a sound's name with flag 0x8, else sound
// data inside the graph's resource), 44 u16 flags (0x1 looping, 0x2 play
// out, 0x4 3D, 0x8 by name), 46 u16 flags for Sound::make, 48 fade-in,
// 52 fade-out and 56 start delay (f32 seconds). The make flags' channel is
// kept to the four mixing channels (others mean effects), and a play-out
// sound never loops, whatever they say: released, it has no owner left to
// stop it.
class SoundEffectNode : public LocatorNode {
public:
    enum Attribute {
        ENABLE = 4,
        VOLUME = 5,
        PAN = 6,
        PITCH_ADJUST = 7,
        MAX_DISTANCE = 8,
        MIN_DISTANCE = 9,
        ATTACK = 10,
        DECAY = 11,
        SUSTAIN = 12,
        RELEASE = 13,
        IS_PLAYING = 14,
    };
    enum RecordFlags : unsigned {
        FLAG_LOOPING = 0x1,
        FLAG_PLAY_OUT = 0x2,
        FLAG_3D = 0x4,
        FLAG_BY_NAME = 0x8,
    };
    static constexpr unsigned kDataOffset = kTypeDataOffset;
    static constexpr unsigned kFlagsOffset = 44;
    static constexpr unsigned kSoundFlagsOffset = 46;
    static constexpr unsigned kFadeInOffset = 48;
    static constexpr unsigned kFadeOutOffset = 52;
    static constexpr unsigned kStartDelayOffset = 56;
    static constexpr unsigned kRecordSize = 60;

    ~SoundEffectNode() override;
    bool init(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;

    bent::Vec3f getWorldPosition() const;

    twig::SoundDataResource* data = nullptr;
    uint32_t soundFlags = 0;
    bool playOut = false;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    float startDelay = 0.0f;
    Sound* sound = nullptr;

private:
    void setDistances();
};

// "audioBusManipulator": volume and pitch offsets (pitch in semitones) on
// the master bus and the four mixing-channel buses while the node exists.
class AudioBusManipulatorNode : public Node {
public:
    static constexpr int kBuses = 5;

    bool init(const NodeParams* params) override;
    void updateNode(unsigned changedMask) override;

    AudioBusManipulator manipulators[kBuses];
};

}  // namespace mud
