#pragma once

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"
#include "main/critters/AIMission.h"

namespace game {

class AIDispatch;

// Shared turn steps: rates in degrees per second, one tick's step at most;
// the result has heading only. A rate that is not above 0 (or not finite)
// turns at once, so a turn always completes.
bent::Quat4f calcTurnToHeading(bent::Quat4f q, float heading, float rate, bool& done);
// A heading turned toward desired by at most maxTurn radians, the shorter
// way, wrapped into [-pi, pi). A maxTurn not above 0 or not finite turns
// all the way.
float calcTurnToHeading(float heading, float desired, float maxTurn);
bent::Quat4f calcTurnToDirection(bent::Quat4f q, const bent::Vec3f& dir, float rate, bool& done);
// Heading and pitch together, each by one step at most; done when both
// were within it. The result has no roll.
bent::Quat4f calcTurnToDirection3D(bent::Quat4f q, const bent::Vec3f& dir, float rate, bool& done);
// The rate a mission turns at: a rate not above 0 or not finite means the
// species' turnSpeed (whose own value not above 0 means at once).
float resolveTurnRate(const Critter* critter, float rate);

class TurnToMission : public AIMission {
public:
    TurnToMission(const bent::Vec3f& p, float rate) : target(p), turnRate(rate) {}
    bent::DispatchResult update() override;

    bent::Vec3f target;
    float turnRate;
};

class TurnToHeadingMission : public AIMission {
public:
    explicit TurnToHeadingMission(float h) : heading(h) {}
    bent::DispatchResult update() override;

    float heading;
};

void turnToMission(AIDispatch* d, bent::Vec3f point, float rate);
void turnToHeadingMission(AIDispatch* d, float heading);
void turn90Mission(AIDispatch* d, const char* args);
void turnMinus90Mission(AIDispatch* d, const char* args);
void turn180Mission(AIDispatch* d, const char* args);
void turnMinus180Mission(AIDispatch* d, const char* args);

}  // namespace game
