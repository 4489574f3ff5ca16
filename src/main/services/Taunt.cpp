/*
 * Keeps one quip's resource file preloaded, plays it on request and picks another once it has
 * ended. update steps through this by s_started: 0 means the file in s_fileName waits for play, 1
 * means play has begun it, and once that sound is no longer playing preloadNextTaunt swaps the
 * file and clears the flag. s_index names both the file and the sound inside it, so the two must
 * change together.
 */
#include "main/services/Taunt.h"

#include <cstdio>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/resource/FindResource.h"
#include "elem/mud/resource/TDResourceManager.h"
#include "elem/mud/sound/AudioBus.h"
#include "elem/mud/sound/Sound.h"
#include "elem/resdata/SoundDataResource.h"
#include "main/services/Localization.h"

const char* const Taunt::kQuips[Taunt::kQuipCount] = {
    "tdl_qtingame_10", "tdl_qtingame_12", "tdl_qtingame_14", "tdl_qtingame_16", "tdl_qtingame_18",
    "tdl_qtingame_20", "tdl_qtingame_22", "tdl_qtingame_24", "tdl_qtingame_26", "tdl_qtingame_28",
    "tdl_qtingame_30", "tdl_qtingame_32", "tdl_qtingame_34", "tdl_qtingame_36", "tdl_qtingame_38",
    "tdl_qtingame_40", "tdl_qtingame_42", "tdl_qtingame_44", "tdl_qtingame_46", "tdl_qtingame_49",
    "tdl_qtingame_50", "tdl_qtingame_52", "tdl_qtingame_54", "tdl_qtingame_56", "tdl_qtingame_58",
    "tdl_qtingame_60",
};

int Taunt::s_index = 0;
char Taunt::s_fileName[LevelSwitchRequest::kNameSize] = {};
mud::Sound* Taunt::s_sound = nullptr;
int Taunt::s_started = 0;

namespace {
constexpr unsigned kVoiceChannel = 1;
}  // namespace

void Taunt::releaseHandle() {
    if (s_sound == nullptr) return;
    s_sound->stop();
    s_sound->release();
    s_sound = nullptr;
}

void Taunt::update() {
    if (s_started != 0 && isPlaying()) {
        mud::AudioBus* voices =
            mud::AudioBus::getMixingChannelBus(twig::MixingChannel(kVoiceChannel));
        // The quip itself is one voice on this channel, so a count above 1 means other speech has
        // begun. kill leaves s_started at 1, so the test below fails and a new quip is preloaded
        // in this same update.
        if (voices != nullptr && voices->getActiveVoiceCount() > 1) kill();
    }
    if (s_fileName[0] != '\0' && (s_started == 0 || isPlaying())) return;
    preloadNextTaunt();
}

void Taunt::preloadNextTaunt() {
    s_started = 0;
    releaseHandle();
    // Starting from the current index makes the loop draw at least once and draw again on a
    // repeat, so no quip is chosen twice running. It needs at least two quips to end.
    int next = s_index;
    while (next == s_index) next = static_cast<int>(bent::irand(static_cast<unsigned>(kQuipCount)));
    s_index = next;
    if (s_fileName[0] != '\0') tandrel::unloadResFile(s_fileName);
    std::snprintf(s_fileName, sizeof s_fileName, "taunts/%s/%s.res",
                  game::Localization::getLocalization().getLanguageString(), kQuips[s_index]);
    tandrel::preloadResFile(s_fileName, 0, 0);
}

void Taunt::play(float delay) {
    if (s_fileName[0] == '\0') return;
    tandrel::loadResFile(s_fileName, 0, 0);
    char name[LevelSwitchRequest::kNameSize];
    std::snprintf(name, sizeof name, "loc/dialog/english/%s", kQuips[s_index]);
    twig::SoundDataResource* data = mud::findResource<twig::SoundDataResource>(name);
    if (data == nullptr) return;
    releaseHandle();
    s_sound = mud::Sound::make(data, kVoiceChannel, nullptr);
    if (s_sound == nullptr) return;
    s_sound->play(delay);
    s_started = 1;
}

bool Taunt::isPlaying() { return s_sound != nullptr && s_sound->isPlaying(); }

void Taunt::kill() { releaseHandle(); }

void Taunt::reset() {
    s_index = 0;
    s_fileName[0] = '\0';
    s_sound = nullptr;
    s_started = 0;
}
