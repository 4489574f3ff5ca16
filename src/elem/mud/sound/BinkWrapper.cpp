#include "elem/mud/sound/BinkWrapper.h"

namespace mud {

float BinkWrapper::s_volume = 0.0f;

void BinkWrapper::setVolume(float dB) { s_volume = dB > 0.0f ? 0.0f : dB; }

float BinkWrapper::getVolume() { return s_volume; }

// No movie is ever open until the movie player plays them.
void BinkWrapper::stopAny() {}

}  // namespace mud
