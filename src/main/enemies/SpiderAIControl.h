#pragma once

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/AIPath.h"
#include "main/critters/AIMission.h"
#include "main/critters/CritterAnimIds.h"

namespace bent {
class DispatchThread;
}

namespace game {

class AIDispatch;
class Critter;

// The small spiders' control, at the bottom of the critter's dispatch:
// it puts the spider on point 0 of its path, runs the kind's walk on a
// thread of its own, senses the child and on detection swaps the walk for
// the kind's attack. "spider_type1 PATH" walks on walls
// (SpiderType1WalkMission.h); "spider_type2 PATH" hangs on a web, lets
// itself down and climbs back along the path, and pulls up to point 0 while
// the child is within "awareness". The control drives the web effect
// kWebEffect, whose input 0 is the thread's length up to what hangs above
// the spider (kWebReach at most).
//
// Settled here:
// - A path of no points starts nothing.
// - A sense function that answers non-zero puts the control in detect
//   itself.
// - Detection ends only the walk thread the control forked; a hurt or a
//   message thread lives on.
// - The webs are stopped at once when their mission goes, so no graph
//   asks a control that is gone; the control is held weakly.
// - The retreat's step never passes the point it climbs to.
class SpiderAIControl : public AIMission, public mud::EffectDriver {
public:
    enum SpiderAIState { PLACE = 0, START_WALK = 1, SENSE = 2, DETECT = 3, ATTACK = 4 };
    using Factory = void (*)(AIDispatch* dispatch, SpiderAIControl* control);
    using SenseFunction = int (*)(AIDispatch* dispatch, SpiderAIControl* control);
    static constexpr const char* kWebEffect = "characters/spider/fx_web";
    static constexpr const char* kMarker = "m_gun";
    static constexpr float kWebReach = 20.0f;
    static constexpr unsigned kWebMask = 0x10;
    static constexpr float kArriveSquared = 0.3f;

    explicit SpiderAIControl(mud::AIPath* path);
    ~SpiderAIControl() override;

    bent::DispatchResult update() override;
    void getEffectOrigin(bent::Mat4f* origin) const override;
    void getEffectCells(twig::CellSet* cells) const override;
    void getEffectIOArrayInput(mud::EffectIOArray* in) const override;

    void setWalkMission(Factory f) { walkFactory = f; }
    void setAttackMission(Factory f) { attackFactory = f; }
    void setSenseMission(SenseFunction f) { senseFunction = f; }
    void setState(SpiderAIState s) { spiderState = s; }
    void startDection() { setState(DETECT); }
    bent::DispatchResult handleDetect();
    bent::DispatchResult handleAttack();
    bent::Vec3f getCurrentPos() const;
    int numPoints() const;
    void setNextPoint();
    void startWalkMission();
    void init();
    // The web's length from the marker (0 with nothing solid above).
    float webLength() const;
    // Starts the web on the menu scheduler, driven by this control.
    void startWeb(mud::EffectHandle& web);

    bent::WeakPtr<mud::AIPath> path;
    int pointIndex = 0;
    SpiderAIState spiderState = PLACE;
    Factory walkFactory;
    Factory attackFactory = nullptr;
    SenseFunction senseFunction = nullptr;

private:
    void killWalk();
    bent::WeakPtr<bent::DispatchThread> walkThread;
};

// The web spider's walk down and up its path.
class SpiderType2WalkMission : public AIMission {
public:
    enum Step { START = 0, DESCEND = 1, WALK = 2, WAIT_BOTTOM = 3, CLIMB = 4, WAIT_TOP = 5 };
    static constexpr int kDescendAnim = anims::DESCEND;
    static constexpr int kAscendAnim = anims::ASCEND;
    static constexpr int kIdleAnim = anims::IDLE_2;
    static constexpr float kMaxStep = 0.6f;

    explicit SpiderType2WalkMission(SpiderAIControl* c) : control(c) {}
    ~SpiderType2WalkMission() override;
    bent::DispatchResult update() override;
    void updateWalk();

    bent::WeakPtr<SpiderAIControl> control;
    mud::EffectHandle web;
};

// The web spider's climb back to point 0 while the child is near.
class SpiderType2AttackMission : public AIMission {
public:
    static constexpr float kMinStep = 0.5f;
    static constexpr float kMaxStep = 100.0f;

    explicit SpiderType2AttackMission(SpiderAIControl* c);
    ~SpiderType2AttackMission() override;
    bent::DispatchResult update() override;

    bent::WeakPtr<SpiderAIControl> control;
    mud::EffectHandle web;
};

// One eased step toward the control's current point: speed x s2 x dt held
// to [lo, hi] and never past the point; the squared distance before it.
float spiderEasedStep(AIDispatch* dispatch, const SpiderAIControl* control, float speed, float lo,
                      float hi);

void spidertype1Mission(AIDispatch* dispatch, const char* args);
void spidertype2Mission(AIDispatch* dispatch, const char* args);
void spider2_WalkMission(AIDispatch* dispatch, SpiderAIControl* control);
void spider2_AttackkMission(AIDispatch* dispatch, SpiderAIControl* control);
int spiderSense(AIDispatch* dispatch, SpiderAIControl* control);

}  // namespace game
