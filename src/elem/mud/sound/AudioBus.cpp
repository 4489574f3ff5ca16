#include "elem/mud/sound/AudioBus.h"

namespace mud {

namespace {

float s_masterVolume = 0.0f;
float s_channelVolume[twig::NUM_MIXING_CHANNELS] = {};

}  // namespace

void setMasterVolume(float dB) { s_masterVolume = dB; }
float getMasterVolume() { return s_masterVolume; }

void setMixingChannelVolume(twig::MixingChannel channel, float dB) {
    if (channel >= 0 && channel < twig::NUM_MIXING_CHANNELS) s_channelVolume[channel] = dB;
}

float getMixingChannelVolume(twig::MixingChannel channel) {
    return channel >= 0 && channel < twig::NUM_MIXING_CHANNELS ? s_channelVolume[channel] : 0.0f;
}

}  // namespace mud
