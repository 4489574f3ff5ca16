#pragma once

#include "elem/bent/core/Weakable.h"
#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "elem/mud/world/AIPath.h"
#include "main/critters/AIMission.h"

namespace game {

class AIDispatch;

// Walks straight to a point under gravity, turning toward the way it
// goes; sets no animation (callers set the walk or run first). Settled
// here: the play rate uses the guarded rate of AIBase, and the turn the
// guarded turn rate, so neither can make the walk run for ever.
class WalkToPointMission : public AIMission {
public:
    WalkToPointMission(const bent::Vec3f& target, float speed, float animSpeed, float turnRate,
                       float radiusSquared, bool stopWhenStuck, bool extraCollision)
        : target(target),
          speed(speed),
          animSpeed(animSpeed),
          turnRate(turnRate),
          radiusSquared(radiusSquared),
          stopWhenStuck(stopWhenStuck),
          extraCollision(extraCollision) {}
    bent::DispatchResult update() override;
    virtual bent::Quat4f calculateOrient(bent::Vec3f velocity);

    bent::Vec3f target;
    float speed;
    float animSpeed;
    float turnRate;
    float radiusSquared;
    bool stopWhenStuck;
    bool extraCollision;
};

// The walk that arrives facing a heading: it starts turning early enough
// to finish on arrival, and turns at the end when it did not.
class WalkToPointAndOrientMission : public WalkToPointMission {
public:
    WalkToPointAndOrientMission(const bent::Vec3f& target, float speed, float animSpeed,
                                float turnRate, float radiusSquared, bool stopWhenStuck,
                                bool extraCollision, float heading, bool turnAtEnd)
        : WalkToPointMission(target, speed, animSpeed, turnRate, radiusSquared, stopWhenStuck,
                             extraCollision),
          finalHeading(heading),
          turnAtEnd(turnAtEnd) {}
    bent::DispatchResult update() override;
    bent::Quat4f calculateOrient(bent::Vec3f velocity) override;

    float finalHeading;
    bool turnAtEnd;
    bool turning = false;
    bool headingReached = false;
};

// Walks an AI path's points in a loop for ever. Settled here: a path of no
// points starts nothing, and a one-point path walks there and stays.
class SimpleFollowMission : public AIMission {
public:
    SimpleFollowMission(mud::AIPath* p, float radius, bool stopWhenStuck, bool run,
                        bool extraCollision)
        : radius(radius),
          path(p),
          stopWhenStuck(stopWhenStuck),
          run(run),
          extraCollision(extraCollision) {}
    bent::DispatchResult update() override;

    float radius;
    int index = 0;
    bent::WeakPtr<mud::AIPath> path;
    bool stopWhenStuck;
    bool run;
    bool extraCollision;
};

// Walks the points once at walking speed, then ends.
class FollowOnceMission : public AIMission {
public:
    explicit FollowOnceMission(mud::AIPath* p) : path(p) {}
    bent::DispatchResult update() override;

    int index = 0;
    bent::WeakPtr<mud::AIPath> path;
};

void walkToPointMission(AIDispatch* d, const bent::Vec3f& target, float speed, float animSpeed,
                        float radius, bool stopWhenStuck, bool extraCollision, float turnRate);
void walkToPointAndOrientMission(AIDispatch* d, const bent::Vec3f& target, float speed,
                                 float animSpeed, float radius, float heading, bool stopWhenStuck,
                                 bool extraCollision, float turnRate, bool turnAtEnd);
void simpleFollowMission(AIDispatch* d, mud::AIPath* path, float radius, bool stopWhenStuck,
                         bool extraCollision);
void followOnceMission(AIDispatch* d, mud::AIPath* path);
void followMission(AIDispatch* d, const char* args);
void preciseFollowMission(AIDispatch* d, const char* args);
void goToLocatorMission(AIDispatch* d, const char* args);

}  // namespace game
