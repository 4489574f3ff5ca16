/*
 * Holds the stateless helpers that enemy missions share for finding the active child, testing
 * sight, turning, and reading angles and frame times. Bad input is mostly turned into a usable
 * result, such as an unchanged orientation or a rate of 1, so callers can use the values without
 * checking them first.
 */
#include "main/enemies/EnemyKit.h"

#include <cmath>

#include "elem/bent/core/DebugPrint.h"
#include "elem/mud/world/AIPath.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/Thing.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/player/SquadController.h"

namespace game {

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kDegToRad = kPi / 180.0f;
}  // namespace

Critter* getActiveChild() {
    SquadController* squad = SquadController::getController();
    return squad != nullptr ? squad->getActivePlayer() : nullptr;
}

bool isPlayerVisibleToCritter(const Critter* critter, float distance, float halfAngle) {
    if (critter == nullptr || !(halfAngle > 0.0f) || !std::isfinite(halfAngle)) return false;
    const Critter* child = getActiveChild();
    if (child == nullptr || child->stealth != 0) return false;
    const bent::Vec3f d = child->position - critter->position;
    if (!(d.lengthSquared() < distance * distance)) return false;
    if (halfAngle >= kPi) return true;
    // Wrapping matters where headings meet at pi: 3.0 and -3.0 differ by 6.0, which wraps to about
    // -0.28, so the child counts as nearly straight ahead.
    const float off =
        Critter::wrapToAbsPi(mud::coords::heading(d) - mud::coords::heading(critter->orientation));
    return std::fabs(off) <= halfAngle;
}

bent::Quat4f calcTurnToThing(const mud::Thing* from, const mud::Thing* to, float turnSpeed,
                             float tolerance) {
    if (from == nullptr) return bent::Quat4f();
    const bent::Quat4f q = from->getOrient();
    if (to == nullptr) return q;
    bent::Vec3f d = to->getPos() - from->getPos();
    d.z = 0.0f;
    // The limit is on the squared length, so it stands for about 0.32 units; nearer than that the
    // heading would swing with tiny moves.
    if (d.lengthSquared() <= 0.1f) return q;
    const float off = Critter::wrapToAbsPi(mud::coords::heading(d) - mud::coords::heading(q));
    if (std::fabs(off) <= tolerance) return q;
    bool done = false;
    return calcTurnToDirection(q, d, turnSpeed, done);
}

mud::AIPath* validateAndFindPath(const char* name, const char*, const char*) {
    if (name == nullptr) return nullptr;
    mud::AIPath* path = mud::AIPath::find(name);
    if (path == nullptr) bent::dbg_dprintf("AI path '%s' not found\n", name);
    return path;
}

// The angle is the full field of view: 90 degrees gives 45, about 0.785 radians. The sign is
// dropped, so -90 gives the same.
float detectHalfAngle(float degrees) {
    if (!std::isfinite(degrees) || degrees == 0.0f) return 0.0f;
    if (degrees >= 360.0f) return kPi;
    return std::fabs(degrees) * kDegToRad * 0.5f;
}

float animRateFor(float speed, float reference) {
    if (!(reference > 0.0f)) return 1.0f;
    const float rate = speed / reference;
    return std::isfinite(rate) ? rate : 1.0f;
}

float kitFrameSeconds(const AIDispatch* dispatch) {
    const bent::Scheduler* s = dispatch != nullptr ? dispatch->getScheduler() : nullptr;
    const float dt = s != nullptr ? s->frameSeconds : 0.0f;
    // A frame length that is zero, negative or not finite is replaced by one tick, so timers
    // counted down with it still advance.
    return dt > 0.0f && std::isfinite(dt) ? dt : mud::g_secondsPerUpdateTick;
}

float flatDistanceSquared(const bent::Vec3f& a, const bent::Vec3f& b) {
    const float x = a.x - b.x, y = a.y - b.y;
    return x * x + y * y;
}

}  // namespace game
