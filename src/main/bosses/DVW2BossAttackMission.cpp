/*
 * Runs one woman as a state machine steered from outside: each order stores its settings, starts a
 * clip and sets the state, and update() carries that state on until it falls back to idle. Damage
 * comes in by another way: a message handler leaves a mark in two statics, and the next update of
 * the woman of that type takes it as a hit if she gloats and drops it otherwise. The end of the
 * hit clip costs her one of her hits; with none left she goes out and destroys her critter.
 */
#include "main/bosses/DVW2BossAttackMission.h"

#include <algorithm>
#include <cmath>

#include "elem/bent/data/FString.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/mud/body/Body.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/inventions/Projectile.h"

namespace game {

// One mark serves both women: giBossType says whose it is, so a later message replaces a mark not
// yet taken.
bool DVW2BossAttackMission::gbDVWBossBeenHit = false;
int DVW2BossAttackMission::giBossType = 0;

namespace {

// Drops the height. A zero or purely vertical vector comes back as zero instead of being
// normalized, so a caller can test its length.
bent::Vec3f flatUnit(const bent::Vec3f& v) {
    const bent::Vec3f f(v.x, v.y, 0.0f);
    return f.lengthSquared() > 0.0f ? f.normalized() : f;
}

float turnRate(const Critter* c) { return c->species != nullptr ? c->species->turnSpeed : 360.0f; }

}  // namespace

DVW2BossAttackMission::DVW2BossAttackMission(Critter* c) {
    gbDVWBossBeenHit = false;
    if (c != nullptr) c->alert = 1;
    state = kIdle;
}

DVW2BossAttackMission::~DVW2BossAttackMission() {
    if (Critter* c = getCritter()) c->alert = 0;
}

void DVW2BossAttackMission::setMissileFX(const char* name, float frame) {
    bent::strlcpy(missileFX, name != nullptr ? name : "", kMissileFXSize);
    // No progress compares above NaN, which would leave the throw to the clip's end; a frame that
    // is not finite becomes 0.35.
    attackFrame = std::isfinite(frame) ? frame : 0.35f;
}

void DVW2BossAttackMission::spinToTargetPos(const bent::Vec3f& to, float top, const char* animation,
                                            bool withAttack) {
    const Critter* c = getCritter();
    state = kSpinToTarget;
    target = to;
    // The floor keeps the division for moveLimit away from zero, even when speed changes have
    // brought the top speed to 0 or below.
    maxSpeed = std::isfinite(top) && top > 0.01f ? top : 0.01f;
    endWithAttack = withAttack;
    speed = 0.0f;
    const bent::Vec3f from = c != nullptr ? c->position : to;
    direction = flatUnit(to - from);
    bent::Vec3f flat = to - from;
    flat.z = 0.0f;
    moveTime = 0.0f;
    // With 12 units to go and a top speed of 6 this is 12 / 6 + 6 / 10 + 2 = 4.6 seconds.
    moveLimit = flat.length() / maxSpeed + maxSpeed / kAcceleration + kMoveMargin;
    clip.play(dispatch, animation, true, kSpinRate);
}

void DVW2BossAttackMission::doSpinOnSpot(float seconds, const char* animation) {
    clip.play(dispatch, animation, true, kSpinRate);
    timer = seconds;
    state = kSpinOnSpot;
}

void DVW2BossAttackMission::startThrow() {
    clip.play(dispatch, "attack_1", false, kAttackRate);
    fired = false;
    if (womanType == 0) getCritter()->attachThing("m_gun", kMuzzleFX);
    state = kAttack;
}

// A pause follows each throw, the last one included, and the count drops only after it: 3 throws
// with a pause of 0.3 play three clips and three pauses before she is idle. A count of 0 or less
// still throws once.
void DVW2BossAttackMission::launchAttack(int throws, float pause, float missile) {
    throwsLeft = throws;
    pauseBetweenThrows = pause;
    missileSpeed = missile;
    startThrow();
}

void DVW2BossAttackMission::doGloat(float seconds) {
    timer = seconds;
    state = kGloat;
    clip.play(dispatch, "gloat", true);
}

void DVW2BossAttackMission::takeHit() {
    // hits drops only when this clip ends, so 1 here means that the blow is her last and she
    // slumps.
    clip.play(dispatch, hits <= 1 ? "hit_slump" : "ouch", false);
    state = kHit;
}

void DVW2BossAttackMission::moveOn(float dt) {
    Critter* c = getCritter();
    bent::Vec3f flat = target - c->position;
    flat.z = 0.0f;
    moveTime += dt;
    if (flat.length() < kArrived || moveTime >= moveLimit) {
        if (endWithAttack) {
            clip.play(dispatch, "attack_2_end", false, kAttackRate);
            state = kAttackEnd;
        } else {
            clip.play(dispatch, "gloat", true);
            state = kIdle;
        }
        return;
    }
    direction = flatUnit(flat);
    const bent::Vec3f next = c->position + direction * (speed * dt);
    speed = std::min(speed + kAcceleration * dt, maxSpeed);
    bool done = false;
    // Turns her toward the target as seen from where this step leads, reckoned with the speed
    // before this update's gain.
    const bent::Quat4f q = calcTurnToDirection(c->orientation, target - next, turnRate(c), done);
    dispatch->tryMoveGravity(q, direction * speed, true, false, true);
}

void DVW2BossAttackMission::throwMissile() {
    Critter* c = getCritter();
    bent::Vec3f dir = flatUnit(c->orientation.transformYAxis());
    if (const Critter* child = getActiveChild(); child != nullptr && child != c) {
        // Aims on the flat, so the missile starts level; a child straight above or below gives
        // zero and leaves her facing as the aim.
        const bent::Vec3f to = flatUnit(child->position - c->position);
        if (to.lengthSquared() > 0.0f) dir = to;
    }
    ProjectileData* kind = ProjectileData::find(missileFX);
    const char* joint = womanType == 0 ? "m_gun" : "m_fx";
    // Stands before the return for an unknown kind, so it answers the attachment made in
    // startThrow even when nothing is thrown.
    if (womanType == 0) c->deactivateInvention();
    bent::Vec3f start = c->position;
    bent::Mat4f m;
    if (getAttachmentXform(c, joint, &m)) start = m.getRow(3);
    if (kind == nullptr) return;
    Projectile* p =
        Projectile::make(start, c->getThingCell(), dir * missileSpeed, bent::Vec3f(), c);
    if (p != nullptr) p->initWithEffectHandle(nullptr, kind, 1, 0);
}

bent::DispatchResult DVW2BossAttackMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    const float dt = kitFrameSeconds(dispatch);
    // Each update starts with her closed to attack, and only the gloat opens her again, so every
    // way out of the gloat closes her without code of its own.
    c->invulnerable = 1;
    c->flashWhenInvulnerable = 0;
    c->targetable = 0;
    c->defeated = 0;
    // True for a single update, so the controller has to read it before her next one.
    justRecoveredFromHit = false;
    // A mark taken as a hit stays set until her next update, which finds her no longer gloating
    // and clears it; blows landing close together therefore cost one hit.
    if (gbDVWBossBeenHit && giBossType == womanType) {
        if (state == kGloat)
            takeHit();
        else
            gbDVWBossBeenHit = false;
    }
    bool face = true;
    switch (state) {
        case kSpinToTarget:
            moveOn(dt);
            return bent::DISPATCH_YIELD;
        case kAttackEnd:
            if (clip.finished(dispatch)) {
                clip.play(dispatch, "gloat", true);
                state = kIdle;
            }
            break;
        case kSpinOnSpot:
            timer -= dt;
            if (timer <= 0.0f) state = kIdle;
            break;
        case kGloat:
            c->targetable = 1;
            c->invulnerable = 0;
            c->flashWhenInvulnerable = 1;
            timer -= dt;
            if (timer <= 0.0f) state = kIdle;
            break;
        case kAttack:
            if (clip.finished(dispatch)) {
                // A clip too short to pass the attack frame (or none) still throws.
                if (!fired) {
                    fired = true;
                    throwMissile();
                }
                state = kThrowPause;
                timer = pauseBetweenThrows;
                // Returning here and during the pause skips the turn at the bottom, so she keeps
                // her heading until the next throw starts.
                return bent::DISPATCH_YIELD;
            }
            if (!fired && c->body != nullptr && c->body->getAnimProgress() > attackFrame) {
                fired = true;
                throwMissile();
            }
            break;
        case kThrowPause:
            timer -= dt;
            if (timer <= 0.0f) {
                --throwsLeft;
                if (throwsLeft <= 0) {
                    clip.play(dispatch, "gloat", true);
                    state = kIdle;
                } else {
                    startThrow();
                }
            }
            return bent::DISPATCH_YIELD;
        case kHit:
            c->defeated = 1;
            if (clip.finished(dispatch)) {
                --hits;
                justRecoveredFromHit = true;
                if (hits <= 0) {
                    clip.play(dispatch, "hit_slump_idle", true);
                    state = kOut;
                    // She stays in kOut for this long before her critter goes, which gives the
                    // controller time to see the state and count the last hit.
                    timer = kOutTime;
                } else {
                    clip.play(dispatch, "angry", false);
                    state = kAngry;
                }
            }
            face = false;
            break;
        case kAngry:
            if (clip.finished(dispatch)) {
                clip.play(dispatch, "tired", true);
                state = kIdle;
            }
            break;
        case kOut:
            c->defeated = 1;
            timer -= dt;
            if (timer <= 0.0f) {
                c->destroyThing();
                return bent::DISPATCH_POP;
            }
            face = false;
            break;
        default:
            break;
    }
    bent::Quat4f q = c->orientation;
    const Critter* child = getActiveChild();
    // States that break out of the switch with face still set end here, idle among them: she turns
    // on the spot, at most at her species' rate.
    if (face && child != nullptr && child != c) {
        const bent::Vec3f to = child->position - c->position;
        bool done = false;
        if (to.lengthSquared() > 0.0f) q = calcTurnToDirection(q, to, turnRate(c), done);
    }
    c->warp(c->position, q, c->getThingCell());
    return bent::DISPATCH_YIELD;
}

namespace {

void markHit(const mud::Message& message, int type) {
    // Other message types leave the mark as it was.
    if (message.type != TandrelDamageMessage::kType) return;
    DVW2BossAttackMission::giBossType = type;
    DVW2BossAttackMission::gbDVWBossBeenHit = true;
}

}  // namespace

// The 0 and 1 given here have to agree with the types passed to setWomanType, or a blow would go
// to the wrong woman.
void dvw1BossMessageHandler(AIDispatch*, const mud::Message& message) { markHit(message, 0); }
void dvw2BossMessageHandler(AIDispatch*, const mud::Message& message) { markHit(message, 1); }

}  // namespace game
