#pragma once

#include "main/critters/AIMission.h"

namespace game {

class AIDispatch;

// Starts an animation and, when waiting, holds the critter under gravity
// until it has played out (a looping one made during a cut-scene ends with
// the cut-scene).
class StartAnimMission : public AIMission {
public:
    StartAnimMission(int id, bool loop, bool wait, float rate, float blend, bool anchor);
    bent::DispatchResult update() override;

    int animId;
    bool loop;
    bool starting = true;
    bool wait;
    bool cutScene;
    float blendTime;
    float rate;
    bool anchor;
};

// Moves the critter by the animation's own root motion. Settled here: a
// critter without a body ends it at once, and a rotation of no length (no
// animation) keeps the orientation.
class AnimDeltaXYZMission : public AIMission {
public:
    AnimDeltaXYZMission(int id, unsigned flags, bool collide, float blend, float rate)
        : animId(id), playFlags(flags), collide(collide), blendTime(blend), rate(rate) {}
    bent::DispatchResult update() override;

    bool started = false;
    int animId;
    unsigned playFlags;
    bool collide;
    float blendTime;
    float rate;
};

class PlayAnimMission : public AIMission {
public:
    PlayAnimMission(int id, float seconds) : timeLeft(seconds), animId(id) {}
    bent::DispatchResult update() override;

    float timeLeft;
    int animId;
};

class WaitForAnimDoneMission : public AIMission {
public:
    bent::DispatchResult update() override;
};

// Ends when the body has no such marker (or no body), when the marker's
// animated offset leaves Z 0, or when the animation has finished.
class WaitForMarkerMission : public AIMission {
public:
    explicit WaitForMarkerMission(const char* name);
    bent::DispatchResult update() override;

    char markerName[30];
};

// Blocks with an animation, facing the player critter when there is one.
class BlockMission : public AIMission {
public:
    explicit BlockMission(int id) : animId(id) {}
    bent::DispatchResult update() override;

    int updates = 0;
    int animId;
};

// Blend times from scripts are taken in [0, kMaxTween] seconds.
constexpr float kMaxTween = 5.0f;

void playNamedAnimMission(AIDispatch* d, const char* args);
void startAnimMission(AIDispatch* d, int id, bool loop, bool wait, bool spawn, float rate,
                      float blend, bool anchor);
void startAnimMission(AIDispatch* d, const char* name, bool loop, bool wait, bool spawn, float rate,
                      float blend, bool anchor);
AIMission* startAnimThread(int id, bool loop, bool wait, float rate, float blend, bool anchor);
void animDeltaXYZMission(AIDispatch* d, int id, int flags, bool collide, float blend, float rate);
void animDeltaXYZMission(AIDispatch* d, const char* name, int flags, bool collide, float blend,
                         float rate);
void playAnimMission(AIDispatch* d, int id, float seconds);
void waitForAnimDoneMission(AIDispatch* d);
void waitForMarkerMission(AIDispatch* d, const char* name);
void blockMission(AIDispatch* d, const char* name);

}  // namespace game
