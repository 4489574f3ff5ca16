/*
 * Runs a leech as a state machine on its critter's dispatch: it leaps from a jump spot, lands,
 * swims toward a point near the leech game's target and, once close, bites on a timer. Updates go
 * through run(), which hands the swimming states to updatewalk() and the biting state to
 * updateAttack(); handleState() decides the moves between swimming, pausing and biting. The swim
 * keeps two headings, a wandering course and the direction faced, and meander() turns the second
 * after the first. Damage arrives separately through leechCallBack(), which starts either the hurt
 * or the defeat mission.
 */
#include "main/minigames/Leech_Aunt_Mission.h"

#include <algorithm>
#include <cmath>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIBase.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HenchmenDamageMission.h"
#include "main/minigames/LeechMissionController.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegrees = 0.017453292f;

// Brings an angle into the range from -pi up to, but not including, pi: 3.5 becomes about -2.783.
float wrap(float a) {
    while (a >= kPi) a -= 2.0f * kPi;
    while (a < -kPi) a += 2.0f * kPi;
    return a;
}

}  // namespace

// With the last field true, run() waits in LANDING for the bounce to finish; with false it goes
// from LAND straight to SWIM. The first field bounds the random x offset of the goal, here -0.4 to
// 0.4.
const Leech_Aunt_Mission::Kind Leech_Aunt_Mission::kLeech = {
    0.4f, "characters/leech/fx_leech_splash_up", "characters/leech/fx_leech_land", true};
const Leech_Aunt_Mission::Kind Leech_Aunt_Mission::kRedLeech = {
    0.3f, "characters/leech_red/fx_leech_splash_up", "characters/leech_red/fx_leech_land", false};

Leech_Aunt_Mission::Leech_Aunt_Mission() { state = EMERGE; }

bent::DispatchResult Leech_Aunt_Mission::update() { return run(kLeech); }

// Turns an average wait into odds per update: 3 seconds at a frame of 1/32 second gives 96, so a
// draw of 0 comes about once in 3 seconds. A zero frame or a non-finite quotient gives 1, and the
// cap of a million keeps the cast to int in range.
int Leech_Aunt_Mission::oddsFor(float seconds) const {
    const float frame = kitFrameSeconds(dispatch);
    const float n = frame > 0.0f ? seconds / frame : 1.0f;
    return std::isfinite(n) && n >= 1.0f ? static_cast<int>(std::min(n, 1.0e6f)) : 1;
}

void Leech_Aunt_Mission::startEffect(const char* name) const {
    Critter* c = getCritter();
    twig::CellSet cells;
    if (c->getThingCell() != nullptr) cells.add(c->getCellId());
    bent::Mat4f at = bent::Mat4f::identity;
    at.setTranslation(c->position);
    // Released when this run ends, so it plays its own ending.
    mud::EffectHandle once;
    once.init(name, cells, mud::EFFECT_STOP_ON_RELEASE, nullptr, &at, -1);
}

bent::DispatchResult Leech_Aunt_Mission::run(const Kind& kind) {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    // The delay counts updates, not seconds, and drops before the states read it.
    if (biteDelay > 0) --biteDelay;
    LeechMissionController* lmc = LeechMissionController::getLeechMissionController();
    switch (state) {
        case EMERGE: {
            // The state stays EMERGE, so the leap is tried again on the next update.
            if (lmc == nullptr) return bent::DISPATCH_YIELD;
            c->alpha = 1.0f;
            // Comes first because the splash and the heading to the goal both use the leech's
            // position.
            lmc->pickStartPoint(c);
            goal =
                lmc->target + bent::Vec3f(bent::rrand(-kind.sideways, kind.sideways), 0.0f, 0.0f);
            startEffect(kind.splash);
            animDeltaXYZMission(dispatch, anims::JUMP, 4, true, 0.25f, 1.0f);
            state = LAND;
            const bent::Vec3f d = goal - c->position;
            wanderHeading = mud::coords::heading(bent::Vec2f(d.x, d.y));
            return bent::DISPATCH_RUN;
        }
        case LAND:
            startEffect(kind.land);
            animDeltaXYZMission(dispatch, "jump_bounce", 5, true, 0.25f, 1.0f);
            state = kind.waitForLanding ? LANDING : SWIM;
            return bent::DISPATCH_RUN;
        case LANDING:
            dispatch->sit(c->orientation);
            if (dispatch->animFinished()) {
                dispatch->setAnim(anims::WALK, AIBase::kLoopAnim);
                state = SWIM;
            }
            return bent::DISPATCH_YIELD;
        case SWIM:
        case PAUSE:
            // The result is dropped, so swimming yields once per update; a change to ATTACK takes
            // effect on the next one.
            updatewalk();
            return bent::DISPATCH_YIELD;
        case ATTACK:
            return updateAttack();
        default:
            return bent::DISPATCH_YIELD;
    }
}

// Closeness is measured to the goal, in all three axes: an awareness of 2 starts the attack below
// a squared distance of 4. Nothing here leads back out of ATTACK, since run() stops calling
// updatewalk() in that state.
void Leech_Aunt_Mission::handleState() {
    Critter* c = getCritter();
    const Species* s = c->species;
    const float awareness = s != nullptr ? s->awareness : 1.0f;
    const float d2 = (goal - c->position).lengthSquared();
    if (biteDelay == 0 && d2 < awareness * awareness) {
        state = ATTACK;
        return;
    }
    if (state == PAUSE) {
        // A pause is a slowdown rather than a full stop: it ends once the speed has fallen to
        // walkSpeed.
        if (speed <= (s != nullptr ? s->walkSpeed : 1.0f)) state = SWIM;
        return;
    }
    if (bent::irand(static_cast<unsigned>(oddsFor(3.0f))) == 0) state = PAUSE;
}

// Gives the speed change for one update, held within -1 to 1. With a runSpeed of 4, swimming from
// rest adds 1, then 0.75, so the speed closes in on 4 in shrinking steps; pausing aims at 0
// instead.
float Leech_Aunt_Mission::cruise() const {
    const Critter* c = getCritter();
    const float run = c != nullptr && c->species != nullptr ? c->species->runSpeed : 0.0f;
    if (!(run > 0.0f)) return 0.0f;
    const float aim = state == SWIM ? run : 0.0f;
    return std::min(1.0f, std::max(-1.0f, (aim - speed) / run));
}

// Needs a species with a runSpeed above 0, which updatewalk() checks first, because the random
// kick is divided by it. At a runSpeed of 4 a kick is at most 0.3 radians.
bent::Vec2f Leech_Aunt_Mission::meander() {
    Critter* c = getCritter();
    const Species* s = c->species;
    const float run = s->runSpeed;
    const bent::Vec3f d = goal - c->position;
    const float g = mud::coords::heading(bent::Vec2f(d.x, d.y));
    if (bent::irand(static_cast<unsigned>(oddsFor(2.0f))) == 0)
        wanderHeading = wrap(wanderHeading + bent::rrand(-1.2f, 1.2f) / run);
    wanderHeading = calcTurnToHeading(wanderHeading, g, kWanderTurn);
    const float facing = calcTurnToHeading(heading, wanderHeading,
                                           s->turnSpeed * mud::g_secondsPerUpdateTick * kDegrees);
    const bent::Vec3f f = mud::coords::forwardAxis(facing, 0.0f);
    return bent::Vec2f(f.x, f.y);
}

bent::DispatchResult Leech_Aunt_Mission::updatewalk() {
    handleState();
    Critter* c = getCritter();
    const Species* s = c->species;
    if (state == ATTACK || s == nullptr || !(s->runSpeed > 0.0f)) return bent::DISPATCH_RUN;
    const float dt = kitFrameSeconds(dispatch);
    const bent::Vec2f d = meander();
    speed += cruise();
    // Without speed the velocity has no direction, so the heading is taken from the course.
    if (speed == 0.0f) {
        heading = mud::coords::heading(d);
        const bent::Quat4f q = mud::coords::orient(heading, 0.0f, 0.0f);
        dispatch->setAnimRate(s->walkAnimSpeed);
        dispatch->tryMove(dt, q, bent::Vec3f(0.0f, 0.0f, 0.0f), true, true, true);
        return bent::DISPATCH_RUN;
    }
    velocity = bent::Vec2f(d.x * speed, d.y * speed);
    // A runSpeed below 1 can be overshot by a cruise() step of 1. The velocity is scaled while
    // speed still holds the old value: at runSpeed 4 and speed 5, (3, 4) becomes (2.4, 3.2).
    if (speed > s->runSpeed) {
        velocity = bent::Vec2f(velocity.x * s->runSpeed / speed, velocity.y * s->runSpeed / speed);
        speed = s->runSpeed;
    }
    // A negative speed would point the velocity backward, so the old heading is kept then.
    if (speed > 0.0f) heading = mud::coords::heading(velocity);
    const bent::Quat4f q = mud::coords::orient(heading, 0.0f, 0.0f);
    dispatch->setAnimRate(speed / s->runSpeed * s->runAnimSpeed);
    dispatch->tryMove(dt, q, bent::Vec3f(velocity.x, velocity.y, -1.0f), true, false, true);
    return bent::DISPATCH_RUN;
}

// The bite counts when the attack animation finishes, not when it starts. That update sets the
// delay to 50 and goes idle; 50 updates later the delay is 0 and the next attack animation starts.
bent::DispatchResult Leech_Aunt_Mission::updateAttack() {
    Critter* c = getCritter();
    if (biteDelay != 0) {
        dispatch->setAnim(anims::IDLE_1, AIBase::kLoopAnim);
    } else if (c->getAnimId() == anims::ATTACK_1) {
        if (dispatch->animFinished()) {
            biteDelay = kBiteDelay;
            if (LeechMissionController* lmc = LeechMissionController::getLeechMissionController())
                lmc->biteAunt();
            dispatch->setAnim(anims::IDLE_1, AIBase::kLoopAnim);
        }
    } else {
        dispatch->setAnim(anims::ATTACK_1, AIBase::kOnceAnim);
    }
    return bent::DISPATCH_YIELD;
}

void leech_aunt_Mission(AIDispatch* dispatch, const char*) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    Leech_Aunt_Mission* m = new Leech_Aunt_Mission();
    m->heading = mud::coords::heading(c->orientation);
    c->enableNavigation(1);
    dispatch->push(m);
}

void leechCallBack(AIDispatch* dispatch, const mud::Message& message) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr || message.type != TandrelDamageMessage::kType) return;
    const TandrelDamageMessage& d = message.as<TandrelDamageMessage>();
    // A hit carrying the same id as the last one is ignored, so one blow costs one point; an id of
    // -1 skips this check.
    if (d.hitId != -1 && d.hitId == c->lastHitId) return;
    c->lastHitId = d.hitId;
    if (c->hitPoints <= 0) return;
    c->decreaseHealth(1);
    if (c->hitPoints <= 0) {
        if (LeechMissionController* lmc = LeechMissionController::getLeechMissionController())
            lmc->incKill();
        const char* effect =
            c->species != nullptr
                ? c->species->config.getString("deathEffect", Leech_Aunt_Mission::kDeathEffect)
                : Leech_Aunt_Mission::kDeathEffect;
        defeatEffectMission(dispatch, effect, true, false);
    } else {
        henchmenHurtMission(dispatch);
    }
}

}  // namespace game
