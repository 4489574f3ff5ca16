/*
 * Keeps the player's option values and passes each volume on to the mixer as it is set; writing a
 * volume field directly would change the stored number but not the sound.
 */
#include "main/services/TitleOptions.h"

#include "elem/mud/sound/AudioBus.h"
#include "elem/mud/sound/BinkWrapper.h"

namespace game {

TitleOptions g_TitleOptions;

// Only fills the fields: no mixer channel is touched until a setter or load runs.
TitleOptions::TitleOptions()
    : soundEffectsVolume(0.0f), musicVolume(0.0f), rumbleEnabled(1), selectedSaveSlot(0) {}

void TitleOptions::setSoundEffectsVolume(float dB) {
    soundEffectsVolume = dB;
    mud::setMixingChannelVolume(twig::MIXING_CHANNEL_EFFECTS, dB);
    mud::setMixingChannelVolume(twig::MIXING_CHANNEL_DIALOGUE, dB);
    mud::setMixingChannelVolume(twig::MIXING_CHANNEL_BACKGROUND, dB);
    mud::BinkWrapper::setVolume(dB);
}

void TitleOptions::setMusicVolume(float dB) {
    musicVolume = dB;
    mud::setMixingChannelVolume(twig::MIXING_CHANNEL_MUSIC, dB);
}

void TitleOptions::setRumbleEnable(bool on) { rumbleEnabled = on ? 1 : 0; }

void TitleOptions::save() {}

void TitleOptions::load() {
    setSoundEffectsVolume(1.0f);
    setMusicVolume(0.75f);
    setRumbleEnable(true);
}

}  // namespace game
