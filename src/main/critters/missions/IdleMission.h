#pragma once

#include "main/critters/AIMission.h"

namespace game {

class AIDispatch;

// Sets the idle animation, looping, and ends its whole thread: the idle
// keeps playing with no mission left.
class IdleMission : public AIMission {
public:
    explicit IdleMission(const char* anim = "idle") : animName(anim) {}
    bent::DispatchResult update() override;
    void handleSuspend() override { started = false; }

    const char* animName;
    bool started = false;
};

// The same with the talking idle.
class TalkingIdleMission : public IdleMission {
public:
    TalkingIdleMission() : IdleMission("idle_6") {}
};

void idleMission(AIDispatch* d, const char* args);
void idleTalkMission(AIDispatch* d, const char* args);

}  // namespace game
