#pragma once

#include "elem/bent/data/FString.h"
#include "main/critters/AIMission.h"

namespace game {

class AudioPuppetTask;

// A critter speaks a dialogue line with lip sync, shows its text while it
// plays, and may play a body animation with it; with the wait flag a
// one-shot animation is waited for after the line ends. The dialogue name
// is cut to 39 characters.
class AudioPuppetMission : public AIMission {
public:
    AudioPuppetMission(const char* dialog, int anim, bool loop, bool wait);
    ~AudioPuppetMission() override;
    bent::DispatchResult update() override;

    AudioPuppetTask* task = nullptr;
    bent::FString<40> dialogName;
    int animId;
    bool loopAnim;
    bool waitAnim;
};

}  // namespace game
