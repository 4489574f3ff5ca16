#pragma once

namespace twig {

// The four mixing channels sounds are played on, each with a bus of its
// own: general effects (the default), voices, music and streams, and extra
// effects set together with the effects.
enum MixingChannel {
    MIXING_EFFECTS = 0,
    MIXING_VOICE = 1,
    MIXING_MUSIC = 2,
    MIXING_EXTRA = 3,
    NUM_MIXING_CHANNELS = 4,

    MIXING_CHANNEL_EFFECTS = MIXING_EFFECTS,
    MIXING_CHANNEL_DIALOGUE = MIXING_VOICE,
    MIXING_CHANNEL_MUSIC = MIXING_MUSIC,
    MIXING_CHANNEL_BACKGROUND = MIXING_EXTRA,
};

}  // namespace twig
