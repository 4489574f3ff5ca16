/*
 * Turns damage messages into missions pushed on a critter's dispatch, which then move, animate and
 * finally release or destroy the critter tick by tick. A handler filters the hit, takes the hit
 * points and pushes a mission; the mission's update runs until the push, flight or fade is over.
 * Handlers and missions meet in the critter's own fields: hitPoints, defeated, invulnerable,
 * targetable and solid. The defeats count the death first and roll the item drop only if that
 * count was the first, and they do both before the critter is destroyed.
 */
#include "main/enemies/HenchmenDamageMission.h"

#include <cmath>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CellSet.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnimIds.h"
#include "main/critters/CritterFeatures.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/TryMoveInfo.h"
#include "main/critters/missions/DamageMessageMission.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/inventions/Item.h"
#include "main/player/SquadController.h"

namespace game {

namespace {

constexpr int kOuchAnim = anims::OUCH;
constexpr int kDefeatAnim = anims::DEFEAT;
constexpr int kFlightAnim = anims::HIT_FLIGHT_IDLE;
constexpr int kWallAnim = anims::HIT_WALL;
constexpr int kSlumpAnim = anims::HIT_SLUMP;
constexpr int kSlumpIdleAnim = anims::HIT_SLUMP_IDLE;
constexpr int kGetUpAnim = anims::HIT_GETUP;
// Compared with a message's damageType in squashableMessageHandler; it is a kind of damage, not an
// amount.
constexpr int kSquashDamage = 6;
constexpr unsigned kWorldMask = TryMoveInfo::kSolidMask;

// Falls back to def without a critter or species, so the mission constructors can read their
// tuning from a null critter.
float tuning(const Critter* c, const char* key, float def) {
    return c != nullptr && c->species != nullptr ? c->species->config.getFloat(key, def) : def;
}

bool hasAnim(const Critter* c, int id) {
    return c != nullptr && c->species != nullptr && c->species->getAnimID(id) != nullptr;
}

// True the first time the critter's death is counted.
bool countDeathOnce(Critter* c) {
    // The flag has to be read before countOwnerDead runs, since the answer is about the state
    // before this call. Callers roll the item drop only on true.
    const bool first = (c->getFeatures() & FEATURE_OWNER_COUNTED) == 0;
    c->countOwnerDead();
    return first;
}

// An effect at the critter's world matrix in its cells; none for an empty
// name.
void startAtCritter(mud::EffectHandle& h, Critter* c, const char* name, int flags,
                    mud::EffectDriver* driver) {
    if (name == nullptr || name[0] == '\0') return;
    twig::CellSet cells;
    c->getEffectCells(&cells);
    bent::Mat4f m;
    c->getWorldMatrix(&m);
    h.init(name, cells, flags, driver, &m, -1);
}

// The fade: opacity from 1 down over fade time; true once the critter was
// destroyed.
bool fadeStep(AIDispatch* d, Critter* c, int32_t& n, float fadeTime) {
    // n counts ticks, so the fade time is turned into ticks as well: 2 seconds at 0.04 seconds a
    // tick is 50, which gives opacity 0.5 at n = 25 and destroys the critter at n = 50.
    const float total = fadeTime / kitFrameSeconds(d);
    // The negated test also catches NaN, and isfinite catches a division by a frame time of 0;
    // either would otherwise leave a fade that never reaches its end. After true the caller must
    // not touch the critter again.
    if (!(total > 0.0f) || !std::isfinite(total) || float(n) >= total) {
        c->destroyThing();
        return true;
    }
    c->alpha = 1.0f - float(n) / total;
    ++n;
    return false;
}

// The type tag is checked before the cast, so callers can pass in any message and take null as
// "not damage".
const TandrelDamageMessage* damageOf(const mud::Message& m) {
    return m.type == TandrelDamageMessage::kType ? &m.as<TandrelDamageMessage>() : nullptr;
}

}  // namespace

// These are plain flags, not a count: one becomeVulnerable undoes any number of earlier
// becomeInvulnerable calls, whichever mission made them.
void becomeInvulnerable(Critter* c) {
    if (c == nullptr) return;
    c->targetable = 0;
    c->invulnerable = 1;
}

void becomeVulnerable(Critter* c) {
    if (c == nullptr) return;
    c->targetable = 1;
    c->invulnerable = 0;
}

// Damage and defeat missions.

HenchmenDamageMission::HenchmenDamageMission(Critter*) {
    // The direction is taken once, when the mission is made, so the child turning afterwards does
    // not bend the push. It is the active child's facing, or world +Y when there is no child or
    // the active index is 0. The critter passed in plays no part.
    SquadController* squad = SquadController::getController();
    const Critter* child = squad != nullptr ? squad->getActivePlayer() : nullptr;
    if (child != nullptr && squad->getActiveIndex() != 0)
        pushDirection = child->orientation.transformYAxis();
    else
        pushDirection = bent::Vec3f(0.0f, 0.0f, 1.0f);
    // Unit length makes speed alone decide how fast the push goes; a zero vector is left as it is
    // because it cannot be normalized.
    if (pushDirection.lengthSquared() > 0.0f) pushDirection = pushDirection.normalized();
}

void HenchmenDamageMission::pushTick() {
    Critter* c = getCritter();
    if (c == nullptr) return;
    const float dt = kitFrameSeconds(dispatch);
    elapsed += dt;
    // The clamp at 0 keeps friction from turning the push around, and the updates rely on it: they
    // take speed > 0 to mean that the push is still going.
    if (elapsed > flightTime && speed > 0.0f) speed = std::fmax(0.0f, speed - friction * dt);
    dispatch->tryMoveGravity(c->orientation, pushDirection * speed, true, moveFlag != 0, true);
}

// Yields without end; the derived missions decide when the push is over.
bent::DispatchResult HenchmenDamageMission::update() {
    pushTick();
    return bent::DISPATCH_YIELD;
}

HenchmenHurtMission::HenchmenHurtMission(Critter* c) : HenchmenDamageMission(c) {
    flightTime = tuning(c, "ouchFlightTime", 0.1f);
    speed = tuning(c, "ouchVelocity", 10.0f);
    friction = tuning(c, "frictionDecc", 100.0f);
}

bent::DispatchResult HenchmenHurtMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    pushTick();
    if (speed > 0.0f && friction > 0.0f) return bent::DISPATCH_YIELD;
    // waitForAnim starts at 0, so unless it is set the critter becomes vulnerable as soon as the
    // push has stopped, even if the ouch animation is still playing.
    if (waitForAnim != 0 && !dispatch->animFinished()) return bent::DISPATCH_YIELD;
    // Undoes the becomeInvulnerable made in henchmenHurtMission when this mission was pushed.
    becomeVulnerable(c);
    return bent::DISPATCH_POP;
}

DefeatDrop::DefeatDrop(const Critter* c)
    : percentChance(tuning(c, "dropPercentChance", 0.0f)), offset(tuning(c, "dropOffset", 0.0f)) {
    const char* name = c != nullptr && c->species != nullptr
                           ? c->species->config.getString("dropItem", "health")
                           : "health";
    item = name != nullptr ? name : "health";
}

void DefeatDrop::drop(Critter* c) const {
    // The chance is tested before the roll, so a chance of 0 drops nothing even if the roll comes
    // out as exactly 0. With a chance of 25, a roll of 25 or less drops the item. The negated
    // tests make NaN count as no drop.
    if (!(percentChance > 0.0f) || !(bent::rrand(0.0f, 100.0f) <= percentChance)) return;
    createDynamicItem(c->position + bent::Vec3f(0.0f, 0.0f, offset), c->getThingCell(),
                      c->orientation, item.c_str(), -1);
}

HenchmenDefeatMission::HenchmenDefeatMission(Critter* c) : HenchmenDamageMission(c), drop(c) {
    flightTime = tuning(c, "deathFlightTime", 0.1f);
    speed = tuning(c, "deathVelocity", 0.0f);
    friction = tuning(c, "frictionDecc", 100.0f);
    moveFlag = 1;
    fadeTime = tuning(c, "deathFadeTime", 2.0f);
    // Both marks are set on construction rather than in the first update, so a damage message that
    // arrives between the two is already ignored.
    becomeInvulnerable(c);
    if (c != nullptr) c->defeated = 1;
}

HenchmenDefeatMission::~HenchmenDefeatMission() {
    // The stars are started without EFFECT_STOP_ON_RELEASE, so the mission stops them itself when
    // it goes.
    if (!effect.empty()) effect.stop(false);
}

// Runs in three phases: a one-time set-up, the push, then the stars and the fade. With the default
// deathVelocity of 0 there is no push to wait for, and all three are reached in the first tick.
bent::DispatchResult HenchmenDefeatMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    if (counter == 0) {
        c->solid = 0;
        dispatch->killOtherThreads();
        c->setAnim(kDefeatAnim, AIBase::kOnceAnim, 0);
        const bool first = countDeathOnce(c);
        // Turns the critter to face against the push, toward where the hit came from. Only the
        // heading matters, so z is dropped, and a push with no horizontal part leaves the facing
        // alone. The warp keeps position and cell.
        bent::Vec3f away(-pushDirection.x, -pushDirection.y, 0.0f);
        if (away.lengthSquared() > 0.0f)
            c->warp(c->position, mud::coords::orient(mud::coords::heading(away), 0.0f, 0.0f),
                    c->getThingCell());
        // counter is both the mark that set-up is done and the fade's tick number, so this fade
        // starts at 1, not 0. It must be set before the yield below, or every tick of the push
        // would run the set-up again.
        counter = 1;
        if (first) drop.drop(c);
    }
    pushTick();
    if (speed > 0.0f && friction > 0.0f) return bent::DISPATCH_YIELD;
    if (!starsTried) {
        starsTried = true;
        startAtCritter(effect, c, kStarsEffect, 0, c);
    }
    return fadeStep(dispatch, c, counter, fadeTime) ? bent::DISPATCH_END : bent::DISPATCH_YIELD;
}

DefeatMission::DefeatMission(Critter* c) : fadeTime(tuning(c, "deathFadeTime", 2.0f)), drop(c) {
    if (c == nullptr) return;
    // Unlike HenchmenDefeatMission, which waits for its first update, this one stops being solid
    // as soon as the mission is made.
    c->solid = 0;
    c->defeated = 1;
    becomeInvulnerable(c);
}

DefeatMission::~DefeatMission() {
    if (!effect.empty()) effect.stop(false);
}

bent::DispatchResult DefeatMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    // Holds for one update only, because fadeStep below either raises counter or destroys the
    // critter.
    if (counter == 0) {
        dispatch->killOtherThreads();
        if (countDeathOnce(c)) drop.drop(c);
    }
    if (!effectTried) {
        effectTried = true;
        startAtCritter(
            effect, c,
            c->species != nullptr ? c->species->config.getString("deathFX", nullptr) : nullptr, 0,
            c);
    }
    // The return has to come before the move, as the critter is gone once fadeStep says true.
    if (fadeStep(dispatch, c, counter, fadeTime)) return bent::DISPATCH_END;
    dispatch->tryMoveGravity(c->orientation, bent::Vec3f(), true, true, true);
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult DefeatSquashMission::update() {
    // Read before the base update, which raises counter from 0 to 1 and would hide that this is
    // the first tick.
    const bool first = counter == 0;
    const bent::DispatchResult r = DefeatMission::update();
    Critter* c = getCritter();
    if (!first || r == bent::DISPATCH_END || c == nullptr) return r;
    const char* fx = c->species != nullptr ? c->species->config.getString(
                                                 "squashFX", "fx_instances/fx_rat_pimmet_hit")
                                           : nullptr;
    if (fx != nullptr && fx[0] != '\0') {
        twig::CellSet cells;
        c->getEffectCells(&cells);
        bent::Mat4f m;
        // Puts the effect at the bottom of the body: a position at z = 3 with a body radius of 0.5
        // gives z = 2.5.
        m.loadTranslate(c->position - bent::Vec3f(0.0f, 0.0f, c->bodyZRadius()));
        mud::EffectHandle once;
        once.init(fx, cells, mud::EFFECT_STOP_ON_RELEASE, nullptr, &m, -1);
    }
    startAnimMission(dispatch, "defeat_squash", false, true, false, 1.0f, -1.0f, true);
    return bent::DISPATCH_RUN;
}

// A null name is stored as an empty one, which update takes to mean that no effect is wanted.
DeathEffectMission::DeathEffectMission(Critter* c, const char* name, bool ground, bool anim)
    : drop(c), onGround(ground), playAnim(anim) {
    effectName = name != nullptr ? name : "";
    becomeInvulnerable(c);
}

DeathEffectMission::~DeathEffectMission() {
    if (!effect.empty()) effect.stop(false);
}

bent::DispatchResult DeathEffectMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    if (started == 0) {
        started = 1;
        dispatch->killOtherThreads();
        if (playAnim) c->setAnim(kDefeatAnim, AIBase::kOnceAnim, 0);
        if (countDeathOnce(c)) drop.drop(c);
        if (effect.empty() && effectName.c_str()[0] != '\0') {
            bent::Mat4f m;
            // The critter's own matrix is the starting value; a ground hit below replaces it with
            // the hit point, tilted to the ground's normal.
            c->getWorldMatrix(&m);
            mud::SimCollisionResult hit;
            if (onGround && mud::g_sim->thingTree != nullptr &&
                mud::g_sim->thingTree->collideSegment(
                    c, c->position, c->position - bent::Vec3f(0.0f, 0.0f, 2.0f), kWorldMask, &hit))
                mud::coords::orient(c->orientation, hit.normal).toMatrix4(hit.point, &m);
            twig::CellSet cells;
            c->getEffectCells(&cells);
            effect.init(effectName.c_str(), cells, mud::EFFECT_STOP_ON_RELEASE, nullptr, &m, -1);
        }
    }
    // Without an animation the critter is destroyed in the same update that started the effect;
    // with one, the mission yields until the animation has finished.
    if (!playAnim || dispatch->animFinished()) {
        c->destroyThing();
        return bent::DISPATCH_END;
    }
    return bent::DISPATCH_YIELD;
}

// Stage 0 takes the damage, 1 flies, 2 hits a wall, 3 slumps and slides out, and 4 splits:
// survivors lie idle and get up in 5, the others get a defeat mission and wait in 6. Each stage
// sets the next one before it returns, so the mission resumes in the right place after a mission
// pushed on top.
bent::DispatchResult KnockbackMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    const float dt = kitFrameSeconds(dispatch);
    switch (stage) {
        case 0:
            becomeInvulnerable(c);
            c->setAnim(kFlightAnim, AIBase::kOnceAnim, 0);
            flightSpeed = tuning(c, "ouchVelocity", 0.0f);
            // With 3 hit points, a damage of 3 leaves 0 and marks the critter defeated, while a
            // damage of 2 leaves 1 and it will get up again.
            if (c->hitPoints - damage < 1) c->defeated = 1;
            c->decreaseHealth(damage);
            stage = 1;
            return bent::DISPATCH_YIELD;
        case 1: {
            // Levelling the source to the critter's height keeps the flight horizontal. The limit
            // below is a squared length, so it means closer than 0.001 units.
            source.z = c->position.z;
            bent::Vec3f away = c->position - source;
            if (away.lengthSquared() < 1e-6f) away = c->orientation.transformYAxis() * -1.0f;
            // The backward fallback comes from the orientation and may be tilted, so z is cleared
            // for it too.
            away.z = 0.0f;
            const bent::Vec3f velocity =
                away.lengthSquared() > 0.0f ? away.normalized() * flightSpeed : bent::Vec3f();
            // Adds up the distance asked for, not the distance really moved: at 16 units per
            // second the limit of 8 is reached after half a second. At the default speed of 0 it
            // never grows, and the flight ends through the animation or the lack of one.
            travelled += velocity.length() * dt;
            if (travelled >= kFlightDistance || dispatch->animFinished() ||
                !hasAnim(c, kFlightAnim)) {
                c->setAnim(kSlumpAnim, AIBase::kOnceAnim, 0);
                stage = 3;
                return bent::DISPATCH_YIELD;
            }
            const bent::Quat4f facing =
                mud::coords::orient(mud::coords::heading(away * -1.0f), 0.0f, 0.0f);
            dispatch->tryMove(dt, facing, velocity, false, false, true);
            mud::SimCollisionResult hit;
            // Probes one more tick of flight from the critter's position, so a solid in the way
            // leads to the wall stage instead of a flight pressed against it.
            if (velocity.lengthSquared() > 0.0f && mud::g_sim->thingTree != nullptr &&
                mud::g_sim->thingTree->collideSegment(c, c->position, c->position + velocity * dt,
                                                      kWorldMask, &hit))
                stage = 2;
            return bent::DISPATCH_YIELD;
        }
        case 2:
            dispatch->tryMoveGravity(c->orientation, bent::Vec3f(), false, false, true);
            animDeltaXYZMission(dispatch, kWallAnim, AIBase::kOnceAnim, true, 0.25f, 1.0f);
            stage = 3;
            return bent::DISPATCH_RUN;
        case 3: {
            // The critter turns to the player while it slumps; if the player stands at the same
            // horizontal spot there is no heading, and it keeps its facing.
            bent::Quat4f q = c->orientation;
            if (const Critter* p = mud::g_sim->playerCritter) {
                bent::Vec3f to = p->position - c->position;
                to.z = 0.0f;
                if (to.lengthSquared() > 0.0f)
                    q = mud::coords::orient(mud::coords::heading(to), 0.0f, 0.0f);
            }
            // The animation id is checked too, because coming from stage 2 the finished animation
            // may be the wall hit and not the slump.
            if (c->animId == kSlumpAnim && dispatch->animFinished()) {
                dispatch->tryMoveGravity(q, bent::Vec3f(), false, false, true);
                stage = 4;
                return bent::DISPATCH_YIELD;
            }
            // Each tick asks for a share of the current velocity, so the critter slides to a stop
            // rather than halting dead: with 0.75, a velocity of 8 is followed by a request for 6.
            const float k = c->species != nullptr ? c->species->reactionCoeff : 0.75f;
            dispatch->tryMoveGravity(q, dispatch->getVelocity() * k, false, false, true);
            // After a flight that ended freely the slump is already playing; after a wall hit it
            // is started by this line.
            if (c->animId != kSlumpAnim) c->setAnim(kSlumpAnim, AIBase::kOnceAnim, 0);
            return bent::DISPATCH_YIELD;
        }
        case 4:
            if (c->hitPoints > 0) {
                startAnimMission(dispatch, kSlumpIdleAnim, false, true, false, 1.0f, -1.0f, false);
                stage = 5;
                return bent::DISPATCH_RUN;
            }
            c->deactivateInvention();
            dispatch->push(new HenchmenDefeatMission(c));
            // Stage 6 has no case of its own and falls to the default, which only yields while the
            // defeat does the rest.
            stage = 6;
            return bent::DISPATCH_RUN;
        case 5:
            startAnimMission(dispatch, kGetUpAnim, false, true, false, 1.0f, -1.0f, false);
            // Protection ends as the get-up begins, not when it is over.
            becomeVulnerable(c);
            return bent::DISPATCH_POP;
        default:
            return bent::DISPATCH_YIELD;
    }
}

// Message handlers.

void henchmenMessageHandler(AIDispatch* dispatch, const mud::Message& message) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    if (const TandrelDamageMessage* d = damageOf(message)) {
        if (c->defeated != 0 || d->amount <= 0) return;
        // Keeps one hit that is reported several times from counting more than once: ids 7, 7, 8
        // make two hits. An id of -1 is never treated as a repeat. Only the latest id is
        // remembered.
        if (d->hitId != -1 && d->hitId == c->lastHitId) return;
        c->lastHitId = d->hitId;
        if (c->hitPoints <= 0) return;
        c->decreaseHealth(d->amount);
        if (c->hitPoints > 0)
            henchmenHurtMission(dispatch);
        else
            henchmenDefeatMission(dispatch);
        return;
    }
    // Tests how far the active child is, not the message's sender. With a hearing distance of 10,
    // a child 6 and 7 units away along two axes is heard, since 36 + 49 = 85 is below 100. A
    // distance of 0 means deaf.
    if (message.type == kNoiseMessageType && c->alert == 0 && c->species != nullptr) {
        const float h = c->species->hearingDistance;
        const Critter* child = getActiveChild();
        if (h != 0.0f && child != nullptr &&
            (child->position - c->position).lengthSquared() < h * h)
            c->alert = 1;
    }
}

// A hit that is survived only plays the ouch animation on the spot; the staged flight is not
// started from here but through knockbackMission.
void knockbackHandler(AIDispatch* dispatch, const mud::Message& message) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    const TandrelDamageMessage* d = damageOf(message);
    if (d == nullptr) {
        defaultCritterMessageHandler(dispatch, message);
        return;
    }
    if (c->invulnerable != 0 || c->defeated != 0 || d->amount <= 0) return;
    if (c->hitPoints - d->amount < 1) {
        becomeInvulnerable(c);
        bent::Quat4f q = c->orientation;
        if (const Critter* p = mud::g_sim->playerCritter) {
            // The reverse of the player's facing makes the critter look back at a player who faces
            // it. A facing straight up or down gives no heading, so the critter's own is kept.
            const bent::Vec3f f = p->orientation.transformYAxis() * -1.0f;
            if (f.x != 0.0f || f.y != 0.0f)
                q = mud::coords::orient(mud::coords::heading(f), 0.0f, 0.0f);
        }
        dispatch->sit(q);
        // Pushed before the slump so that it lies underneath: the slump plays first, and the
        // defeat takes over when that is done.
        dispatch->push(new HenchmenDefeatMission(c));
        startAnimMission(dispatch, kSlumpAnim, false, true, false, 1.0f, -1.0f, false);
        c->defeated = 1;
        c->hitPoints = 0;
        return;
    }
    c->hitPoints -= d->amount;
    // Where hit points still exceed the maximum after the hit, the maximum is raised to match: 14
    // of 10 hit for 2 gives 12 of 12.
    if (c->hitPoints > c->maxHitPoints) c->maxHitPoints = c->hitPoints;
    startAnimMission(dispatch, kOuchAnim, false, true, false, 1.0f, -1.0f, false);
}

void squashableMessageHandler(AIDispatch* dispatch, const mud::Message& message) {
    const TandrelDamageMessage* d = damageOf(message);
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    // A squash defeats the critter whatever the amount, the hit id or the hit points left, and
    // does not change the hit points. On a defeated critter it is swallowed.
    if (d != nullptr && d->damageType == kSquashDamage && c != nullptr) {
        if (c->defeated == 0) dispatch->push(new DefeatSquashMission(c));
        return;
    }
    henchmenMessageHandler(dispatch, message);
}

// Factories.

void henchmenHurtMission(AIDispatch* dispatch) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    dispatch->push(new HenchmenHurtMission(c));
    // Set directly instead of through an animation mission, so that the push and the animation run
    // at the same time.
    if (hasAnim(c, kOuchAnim)) c->setAnim(kOuchAnim, AIBase::kOnceAnim, 0);
    becomeInvulnerable(c);
}

void henchmenDefeatMission(AIDispatch* dispatch) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c != nullptr) dispatch->push(new HenchmenDefeatMission(c));
}

void defeatMission(AIDispatch* dispatch) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c != nullptr) dispatch->push(new DefeatMission(c));
}

void defeatEffectMission(AIDispatch* dispatch, const char* effect, bool onGround, bool playAnim) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c != nullptr) dispatch->push(new DeathEffectMission(c, effect, onGround, playAnim));
}

// Only pushes: the damage is taken in the mission's first update, not during this call.
void knockbackMission(AIDispatch* dispatch, bent::Vec3f source, int damage) {
    if (dispatch != nullptr && dispatch->getCritter() != nullptr)
        dispatch->push(new KnockbackMission(source, damage));
}

}  // namespace game
