#pragma once

#include "elem/bent/math/Quat4f.h"
#include "elem/bent/math/Vec3f.h"

namespace mud {
class AIPath;
class Thing;
}  // namespace mud

namespace game {

class AIDispatch;
class Critter;

// The shared tests and turns of the enemy kit. Angles are radians, turn
// speeds degrees per second; headings are compared after wrapping their
// difference into [-pi, pi).

// The squad member the player controls, null without a squad or member.
Critter* getActiveChild();

// Whether the critter sees the active child: within distance (3-D, not
// on it) and within halfAngle of its heading. A halfAngle of 0 (or not
// finite) is blind, one of pi or more sees all round; a hidden child is
// never seen.
bool isPlayerVisibleToCritter(const Critter* critter, float distance, float halfAngle);

// from's orientation turned toward to (heights ignored) by one tick at
// turnSpeed; unchanged within tolerance, closer than about 0.3 units, or
// without to (or from).
bent::Quat4f calcTurnToThing(const mud::Thing* from, const mud::Thing* to, float turnSpeed,
                             float tolerance);

// The named AI path; null for a null name or none registered under it
// (reported once per call, naming the path). The last two arguments are
// not used.
mud::AIPath* validateAndFindPath(const char* name, const char* unused1, const char* unused2);

// The half field of view from a "detectAngle" in degrees: 0 is blind
// (also for a value that is not finite), 360 or more all round (pi).
float detectHalfAngle(float degrees);

// speed / reference, 1 when the reference is not above 0 or the rate is
// not finite: how fast a clip plays for a ground speed.
float animRateFor(float speed, float reference);

// The length of the dispatch's frame in seconds: its scheduler's, else
// one tick.
float kitFrameSeconds(const AIDispatch* dispatch);

// Horizontal squared distance.
float flatDistanceSquared(const bent::Vec3f& a, const bent::Vec3f& b);

}  // namespace game
