/*
 * Moves a snake by summing heading pushes: its own sway, then the territory edge, the boss, other
 * snakes, the child and the walls. Each update repeats the step for the current state until one
 * yields, so a change between walking and resting takes effect within the tick. Both steps refresh
 * the player distance before handleState uses it to choose the next state. The clock that drives
 * the sway and the panic advances only in a completed walk step, so both stand still during a
 * rest.
 */
#include "main/enemies/SnakeFollowMission.h"

#include <cmath>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/world/AIPath.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/Species.h"

namespace game {

CritterLink gorbmanBossCritter;

namespace {

constexpr unsigned kNavMask = 17;  // ground kinds 0 and 4
constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;

}  // namespace

SnakeFollowMission::SnakeFollowMission(AIDispatch* d, mud::AIPath* path)
    : AIPlayerTrackingBoid(d, path, nullptr), lastBend(bent::rrand(-1.0f, 1.0f)) {
    const Critter* c = boidCritter();
    if (c != nullptr && c->species != nullptr) {
        const mud::ConfigTable& t = c->species->config;
        panicSpeed = t.getFloat("panicSpeed", panicSpeed);
        panicTime = t.getFloat("panicTime", panicTime);
        panicDistance = t.getFloat("panicDistance", panicDistance);
        pathFollowPriority = t.getFloat("pathFollowPriority", pathFollowPriority);
        maxBend = t.getFloat("maxBend", maxBend);
        bendPeriod = t.getFloat("bendPeriod", bendPeriod);
    }
    // Follows the config reads because it needs the final panicTime: with 1 it gives -2, so at
    // clock 0 the snake is 2 seconds past any panic and starts calm.
    lastPanic = -1.0f - panicTime;
}

float SnakeFollowMission::walkSpeed() const {
    const Critter* c = boidCritter();
    return c != nullptr && c->species != nullptr ? c->species->walkSpeed : 0.0f;
}

float SnakeFollowMission::getTargetSpeed() const {
    // Panic outranks SNAKE_STOP, so a stopping snake still bolts.
    if (clock - lastPanic < panicTime) return panicSpeed;
    return state == SNAKE_STOP ? 0.0f : walkSpeed();
}

float SnakeFollowMission::getMaxSpeed() const { return 2.0f * walkSpeed(); }

bent::DispatchResult SnakeFollowMission::update() {
    if (getCritter() == nullptr) return bent::DISPATCH_POP;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        int r = kGoOn;
        switch (state) {
            case SNAKE_START:
                state = SNAKE_ROAM;
                break;
            case SNAKE_REST:
                r = updatePause();
                break;
            case SNAKE_ROAM:
            case SNAKE_STOP:
                r = updateWalk();
                break;
            default:
                // Not one of ours: roam again.
                state = SNAKE_ROAM;
                break;
        }
        if (r != kGoOn) return r;
    }
    return bent::DISPATCH_YIELD;
}

void SnakeFollowMission::handleState() {
    // A child in tracking range ends a stop or a rest at once.
    if (playerDistance < trackingDistance) {
        state = SNAKE_ROAM;
        return;
    }
    if (state == SNAKE_ROAM) {
        // One chance in this many per call: at 30 frames a second 1 in 150, or a stop about every
        // five seconds on average.
        const float n = std::trunc(5.0f * frameRate());
        const unsigned draws = n >= 1.0f ? static_cast<unsigned>(n) : 1u;
        if (bent::irand(draws) == 0) state = SNAKE_STOP;
    }
    if (state == SNAKE_STOP && speed < 0.5f * walkSpeed()) state = SNAKE_REST;
}

int SnakeFollowMission::updatePause() {
    trackPlayer();
    handleState();
    if (state != SNAKE_REST) return kGoOn;
    Critter* c = getCritter();
    if (c->animId != anims::IDLE) c->setAnim(anims::IDLE, AIBase::kOnceAnim, 0);
    if (!dispatch->animFinished()) return bent::DISPATCH_YIELD;
    state = SNAKE_ROAM;
    return kGoOn;
}

// Adds only the change in sway since the last call, so the swing does not pile up on the heading.
// With maxBend 90 and bendPeriod 1 the bend is 0 at clock 0, 1.57 radians at 0.5 and 0 again at 1,
// then swings to the other side. Call it once per walk step, since each call moves lastBend on.
// The random first lastBend turns a new snake by up to 1 radian either way.
HeadingPush SnakeFollowMission::wendAndBend() {
    float bend = 0.0f;
    if (bendPeriod > 0.0f && std::isfinite(clock))
        bend = std::sin(clock * kPi / bendPeriod) * maxBend * kDegToRad;
    const HeadingPush push{wrapHeading(heading + (bend - lastBend)), pathFollowPriority};
    lastBend = bend;
    return push;
}

HeadingPush SnakeFollowMission::avoidOtherSnakes() const {
    HeadingPush push{0.0f, 0.0f};
    for (const SnakeFollowMission* s = head(); s != nullptr; s = s->next())
        push.compile(steerFromThing(s->getCritter()));
    return push;
}

int SnakeFollowMission::updateWalk() {
    trackPlayer();
    handleState();
    if (state != SNAKE_ROAM && state != SNAKE_STOP) return kGoOn;
    HeadingPush push{0.0f, 0.0f};
    push.compile(wendAndBend());
    push.compile(steerFromTerritoryEdge());
    push.compile(steerFromThing(gorbmanBossCritter.get()));
    push.compile(avoidOtherSnakes());
    push.compile(steerFromPlayer());
    push.compile(steerFromWalls());
    // Renewed on each walk step with the child this near, so panicTime counts from the last such
    // step. It stands before calculateMovement so that getTargetSpeed already gives panicSpeed in
    // this frame.
    if (playerDistance <= panicDistance) lastPanic = clock;
    calculateMovement(push);
    constrainMovementToTerritory();
    Critter* c = getCritter();
    // The clip changes halfway between the two speeds: walking at 3 and panicking at 5, the snake
    // runs above 4.
    const int anim = speed > 0.5f * (walkSpeed() + panicSpeed) ? anims::RUN : anims::WALK;
    if (c->animId != anim) dispatch->setAnim(anim, AIBase::kLoopAnim);
    dispatch->tryMoveGravity(mud::coords::orient(heading, 0.0f, 0.0f),
                             bent::Vec3f(velocity.x, velocity.y, 0.0f), true, true, true);
    clock += frameLength();
    return bent::DISPATCH_YIELD;
}

void setupSnake(AIDispatch* dispatch, const char* args) {
    if (dispatch == nullptr || dispatch->getCritter() == nullptr) return;
    // Without a name the snake is made with a null path.
    mud::AIPath* path = args != nullptr && args[0] != '\0' ? mud::AIPath::find(args) : nullptr;
    auto* snake = new SnakeFollowMission(dispatch, path);
    snake->setHeading(bent::rrand(-kPi, kPi));
    dispatch->push(snake);
    dispatch->getCritter()->enableNavigation(kNavMask);
}

void snakeMessageHandler(AIDispatch*, const mud::Message&) {}

}  // namespace game
