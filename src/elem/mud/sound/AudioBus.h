#pragma once

#include "elem/resdata/MixingChannel.h"

namespace mud {

// Volume offsets in dB of the master bus and of the four mixing channels'
// buses. The sound system applies them to the voices it mixes.
void setMasterVolume(float dB);
float getMasterVolume();
// Channels 0 to 3 take the offset; any other number is ignored.
void setMixingChannelVolume(twig::MixingChannel channel, float dB);
float getMixingChannelVolume(twig::MixingChannel channel);

}  // namespace mud
