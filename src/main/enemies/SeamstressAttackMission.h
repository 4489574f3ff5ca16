#pragma once

#include "main/critters/AIMission.h"
#include "main/critters/CritterAnimIds.h"

namespace game {

class AIDispatch;
class Critter;
class YarnBall;

// The seamstress ("seamstress_patrol"): she stands with yarn in her hand
// until she sees the child, then throws yarn balls at it, turning on the
// spot to face it between throws. Her throw and pause: "attackPause" (2 s),
// "missileSpeed" (5), "quitDistance" (-1: never; horizontal) and
// "throwTime" (0.3 s into the throw, the ball leaves the hand); the
// species' turnSpeed throughout. The ball leaves from "m_gun" and is the
// "projectiles" record kYarnEffect.
//
// Settled here:
// - A "missileSpeed" not above 0 would aim at infinity: the default is
//   used instead.
// - Without the ball's "projectiles" record no ball is made (reported
//   once).
class SeamstressAttackMission : public AIMission {
public:
    enum Step { THROW = 0, PAUSE = 1 };
    static constexpr int kThrowAnim = anims::ATTACK;
    static constexpr int kFacingAnim = anims::IDLE_1;
    static constexpr int kTurnAnim = anims::IDLE_2;
    static constexpr float kFacingTolerance = 0.1f;
    // A turn animation plays at least this long before the facing idle.
    static constexpr float kMinTurnAnimTime = 0.4f;
    static constexpr float kLift = 10.0f;
    static constexpr float kBallGravity = 20.0f;
    static constexpr float kDefaultSpeed = 5.0f;
    static constexpr const char* kYarn = "yarn";
    static constexpr const char* kYarnEffect = "inventions/yarn/fx_yarn";
    static constexpr const char* kMarker = "m_gun";

    explicit SeamstressAttackMission(Critter* critter);
    ~SeamstressAttackMission() override;
    bent::DispatchResult update() override;
    bent::DispatchResult handleThrow();
    bent::DispatchResult handlePause();
    // The ball made, or null (no marker, no child, no record).
    YarnBall* launchBall();
    // The aim's direction before it is scaled to the speed.
    static bent::Vec3f aim(const bent::Vec3f& from, const bent::Vec3f& to, float speed);

    float timer = 0.0f;
    float attackPause;
    float missileSpeed;
    float quitDistance;
    float throwTime;

private:
    void turnToChild(const bent::Vec3f& d);
    bent::WeakPtr<mud::Thing> alerted;
};

void setupSeamstress(AIDispatch* dispatch, const char* args);
void seamstressAttackMission(AIDispatch* dispatch);

}  // namespace game
