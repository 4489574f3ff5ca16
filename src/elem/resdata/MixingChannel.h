#pragma once

namespace twig {

// The four mixing channels sounds are played on.
enum MixingChannel {
    MIXING_CHANNEL_EFFECTS = 0,
    MIXING_CHANNEL_DIALOGUE = 1,
    MIXING_CHANNEL_MUSIC = 2,
    MIXING_CHANNEL_BACKGROUND = 3,
    NUM_MIXING_CHANNELS = 4,
};

}  // namespace twig
