/*
 * Sends a rat along randomly drawn paths until the child comes near, then lets it startle, turn
 * and run to a hole before it takes a new path. Each update first measures the child and the next
 * path point, then acts on the state; longer actions are pushed as missions, with the following
 * state set beforehand. runPath and updatewalk move the rat along the path, and handleState,
 * called from there, may change the state. heading, forward, velocity and speed are kept here and
 * must agree with the critter.
 */
#include "main/enemies/Rat_KitchenMission.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "elem/bent/core/DebugPrint.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/world/AIPath.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/Species.h"
#include "main/critters/missions/NavigateToPointMission.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/critters/missions/WaitMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HeadingPush.h"
#include "main/enemies/RatBoidMission.h"
#include "main/enemies/RatMissionController.h"

namespace game {

namespace {

constexpr float kFourPi = 12.566371f;
// Ground kinds 0 and 4, as the other rats walk.
constexpr unsigned kNavMask = 17;

float ticksPerSecond() {
    return mud::g_updateTicksPerSecond > 0.0f ? mud::g_updateTicksPerSecond : 29.97f;
}

}  // namespace

// Reads one number and moves the cursor past it and one space, or sets it to null when nothing
// more can follow. From "2.6 5" it answers 3 and leaves the cursor at "5".
int Rat_KitchenMission::readArgument(const char*& at, bool* found) {
    *found = false;
    if (at == nullptr || *at == '\0') return 0;
    char* end = nullptr;
    const double v = std::strtod(at, &end);
    if (end == at) {
        at = nullptr;
        return 0;
    }
    // Just one space continues the list; any other character after a number ends it.
    at = *end == ' ' ? end + 1 : nullptr;
    // strtod also accepts "nan" and "inf"; such a field counts as not found, yet the cursor has
    // moved on and the next one can be read.
    if (!std::isfinite(v)) return 0;
    *found = true;
    const double r = std::floor(v + 0.5);
    // Limited before the cast, as converting a double outside the range of int is undefined.
    if (r > double(INT_MAX)) return INT_MAX;
    if (r < double(INT_MIN)) return INT_MIN;
    return static_cast<int>(r);
}

// Has to be called before the mission is pushed; it starts with a new path and takes the heading
// from the critter.
void Rat_KitchenMission::setUp(AIDispatch* d) {
    setDispatch(d);
    state = NEW_PATH;
    Critter* c = d->getCritter();
    heading = c != nullptr ? mud::coords::heading(c->getOrient()) : 0.0f;
    const bent::Vec3f f = mud::coords::forwardAxis(heading, 0.0f);
    forward = bent::Vec2f(f.x, f.y);
    if (c != nullptr) c->enableNavigation(kNavMask);
}

float Rat_KitchenMission::walkSpeed() const {
    const Critter* c = getCritter();
    return c != nullptr && c->species != nullptr ? c->species->walkSpeed : 0.0f;
}

float Rat_KitchenMission::runSpeed() const {
    const Critter* c = getCritter();
    return c != nullptr && c->species != nullptr ? c->species->runSpeed : 0.0f;
}

float Rat_KitchenMission::awareness() const {
    const Critter* c = getCritter();
    return c != nullptr && c->species != nullptr ? c->species->awareness : 1.0f;
}

void Rat_KitchenMission::trackPlayer() {
    const Critter* c = getCritter();
    const Critter* child = getActiveChild();
    // The index equals the number of points once the last one is reached, so it is checked before
    // each use.
    if (c != nullptr && path != nullptr && pointIndex >= 0 && pointIndex < path->numPathPoints())
        pointDistanceSquared = flatDistanceSquared(c->position, path->getPathPoint(pointIndex));
    if (c == nullptr || child == nullptr) {
        playerDistance = kMaxFloat;
        return;
    }
    const bent::Vec3f d = child->position - c->position;
    const float a = awareness();
    // Beyond the awareness the child counts as infinitely far, so the tests in handleState need no
    // case of their own for it.
    playerDistance = d.lengthSquared() > a * a ? kMaxFloat : d.length();
}

// The change of speed for one update, a share of the gap to the target: with a walk of 2 and a run
// of 4, a standing rat gains 0.5, then 0.375, and so nears 2 ever more slowly. A run speed of 0
// would divide by zero and gives no change.
float Rat_KitchenMission::cruise() const {
    const float target = state == SLOW ? 0.0f : walkSpeed();
    const float run = runSpeed();
    if (!(run > 0.0f)) return 0.0f;
    const float limit = 60.0f / ticksPerSecond();
    const float change = (target - speed) / run;
    return change < -limit ? -limit : change > limit ? limit : change;
}

// Aims at the next path point with a little jitter, or along the current heading when there is
// none. At 60 updates a second the jitter is up to 6 degrees either way and the turn at most 12.
// The result has length 1; updatewalk scales it by the speed.
bent::Vec2f Rat_KitchenMission::meander() const {
    const Critter* c = getCritter();
    const float t = ticksPerSecond();
    float h0 = heading;
    if (c != nullptr && path != nullptr && pointIndex >= 0 && pointIndex < path->numPathPoints())
        h0 = mud::coords::heading(path->getPathPoint(pointIndex) - c->position);
    const float reach = kFourPi / t;
    const float desired = wrapHeading(h0 + bent::rrand(-reach, reach) * 0.5f);
    const float h = calcTurnToHeading(heading, desired, kFourPi / t);
    const bent::Vec3f f = mud::coords::forwardAxis(h, 0.0f);
    return bent::Vec2f(f.x, f.y);
}

void Rat_KitchenMission::updatewalk() {
    // Goes first so that a slowdown chosen now already lowers the speed in cruise().
    handleState();
    speed += cruise();
    velocity = meander();
    velocity *= speed;
    const float run = runSpeed();
    if (speed > run) {
        // Shortens the velocity along with the speed: at speed 5 with a run of 4, it is scaled by
        // 4/5.
        if (speed > 0.0f) velocity *= run * (1.0f / speed);
        speed = run;
    }
    // A zero velocity has no direction, so a standing rat keeps its heading.
    if (speed > 0.0f && velocity.lengthSquared() > 0.0f) {
        heading = mud::coords::heading(velocity);
        const bent::Vec3f f = mud::coords::forwardAxis(heading, 0.0f);
        forward = bent::Vec2f(f.x, f.y);
    }
    Critter* c = getCritter();
    const bent::Quat4f q = mud::coords::orient(heading, 0.0f, 0.0f);
    const float walkAnim = c->species != nullptr ? c->species->walkAnimSpeed : 0.0f;
    dispatch->setAnimRate(animRateFor(speed, walkAnim * c->scale));
    dispatch->tryMoveGravity(q, bent::Vec3f(velocity.x, velocity.y, 0.0f), true, true, true);
}

void Rat_KitchenMission::handleState() {
    const float d = playerDistance;
    if (d < awareness()) {
        // No bite of its own: within the bite distance it starts as well.
        state = STARTLED;
        return;
    }
    slowDownNowAndThen();
}

void Rat_KitchenMission::slowDownNowAndThen() {
    // About once in ten seconds; at least one draw at any frame rate.
    if (state != SLOW) {
        const float n = ticksPerSecond() * 10.0f;
        const unsigned draws = n >= 1.0f ? static_cast<unsigned>(n) : 1u;
        if (bent::irand(draws) == 0) state = SLOW;
    }
    // Below 0.5 the rat picks up speed again, so it slows down but does not pause. A slowdown
    // drawn while it is still starting from rest ends at once.
    if (speed < 0.5f && state == SLOW) state = RUN;
}

// Not used by the update here; Rat_CellarMission overrides it with its bite.
int Rat_KitchenMission::updateAttack() { return bent::DISPATCH_YIELD; }

// Draws a path, puts the rat at its start and leaves it waiting. On false nothing has been moved
// and the callers end the mission.
bool Rat_KitchenMission::takeNewPath(int aim) {
    path = g_ratctrl != nullptr ? g_ratctrl->pickPath(firstPath, lastPath) : nullptr;
    Critter* c = getCritter();
    if (path == nullptr || c == nullptr) return false;
    const int n = path->numPathPoints();
    if (n < 2) {
        bent::dbg_dprintf("rat: a rat path has %d point(s); it needs two\n", n);
        path = nullptr;
        return false;
    }
    // Point 1 is the start of a longer path; a path of two runs 0 to 1.
    const int from = n >= 3 ? 1 : 0;
    // aim counts from the starting point: 1 is the start itself, 2 the point after it. With five
    // points these are indices 1 and 2, with two points 0 and 1; the limit keeps the index on the
    // path.
    pointIndex = std::min(from + (aim - 1), n - 1);
    const bent::Vec3f p1 = path->getPathPoint(from);
    const bent::Vec3f p2 = path->getPathPoint(from + 1);
    bent::Vec3f along = p2 - p1;
    // Only the direction on the ground counts, so a sloping path does not tilt the rat. Two points
    // at the same spot give no direction, and the critter keeps its own.
    along.z = 0.0f;
    const bent::Quat4f q = along.lengthSquared() > 0.0f
                               ? mud::coords::orient(mud::coords::heading(along), 0.0f, 0.0f)
                               : c->getOrient();
    c->warp(p1, q, c->getThingCell());
    heading = mud::coords::heading(q);
    const bent::Vec3f f = mud::coords::forwardAxis(heading, 0.0f);
    forward = bent::Vec2f(f.x, f.y);
    dispatch->setAnim(anims::RUN, mud::ANIM_LOOP);
    speed = 0.0f;
    state = WAIT;
    return true;
}

bent::DispatchResult Rat_KitchenMission::runPath() {
    if (path != nullptr && pointIndex >= 0 && pointIndex < path->numPathPoints()) {
        // trackPlayer measured this distance earlier in the same update.
        if (pointDistanceSquared < kReachedSquared) {
            ++pointIndex;
            // The next point is measured next frame; until then it is far.
            pointDistanceSquared = kMaxFloat;
        }
        // After the last point this step has nothing to aim at and follows the current heading;
        // the next update finds the index past the end and finishes the path.
        updatewalk();
        return bent::DISPATCH_YIELD;
    }
    state = PATH_DONE;
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult Rat_KitchenMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    trackPlayer();
    if (biteCooldown != 0) --biteCooldown;
    switch (state) {
        case WAIT:
            // The random wait keeps rats that start together from running in step.
            waitTimeMission(dispatch, bent::rrand(0.2f, 1.5f));
            state = RUN;
            return bent::DISPATCH_RUN;
        case NEW_PATH:
            if (!takeNewPath(1)) return bent::DISPATCH_POP;
            return bent::DISPATCH_YIELD;
        case RUN:
        case SLOW:
            return runPath();
        case STARTLED:
            startAnimMission(dispatch, anims::IDLE_1, false, true, false, 1.0f, -1.0f, false);
            state = CHOOSE_HOLE;
            return bent::DISPATCH_RUN;
        case CHOOSE_HOLE: {
            // Without a controller the rat stays in this state and asks again on each update.
            if (g_ratctrl == nullptr) return bent::DISPATCH_YIELD;
            hole = g_ratctrl->pickHole(c->position, firstHole, lastHole);
            // Turning comes first and the run to the hole follows as a state of its own, so the
            // hole is kept in a member between the two.
            turnToMission(dispatch, hole, -1.0f);
            dispatch->setAnim(anims::RUN, mud::ANIM_LOOP);
            const float runAnim = c->species != nullptr ? c->species->runAnimSpeed : 0.0f;
            dispatch->setAnimRate(animRateFor(speed, runAnim * c->scale));
            state = TO_HOLE;
            return bent::DISPATCH_RUN;
        }
        case TO_HOLE: {
            const float run = runSpeed();
            const float runAnim = c->species != nullptr ? c->species->runAnimSpeed : 0.0f;
            navigateToPointMission(dispatch, hole, nullptr, run, runAnim, 0.4f, true, 520.0f,
                                   false);
            // handleState is called only while following a path, so the child cannot startle the
            // rat again on its way to the hole.
            state = PATH_DONE;
            return bent::DISPATCH_RUN;
        }
        case PATH_DONE:
            state = NEW_PATH;
            return bent::DISPATCH_YIELD;
        default:
            return bent::DISPATCH_YIELD;
    }
}

void rat_KitchenMission(AIDispatch* dispatch, const char* args) {
    if (dispatch == nullptr) return;
    Rat_KitchenMission* m = new Rat_KitchenMission;
    m->setUp(dispatch);
    const char* at = args;
    int32_t* fields[4] = {&m->firstPath, &m->lastPath, &m->firstHole, &m->lastHole};
    // Fields left out keep their defaults: "1 4" sets only the paths, to 0 and 4, which allows
    // ratpath_1 to ratpath_4. A null cursor ends the loop.
    for (int i = 0; i < 4 && at != nullptr; ++i) {
        bool found = false;
        const int v = Rat_KitchenMission::readArgument(at, &found);
        if (found) *fields[i] = i == 0 ? (v > INT_MIN ? v - 1 : v) : v;
    }
    dispatch->push(m);
}

}  // namespace game
