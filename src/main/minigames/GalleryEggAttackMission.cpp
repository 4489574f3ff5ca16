/*
 * Makes a critter throw eggs at the shooting gallery's target. The throw handler puts an egg
 * effect in the hand, plays the clip and calls launchWeapon(), which picks a scattered aim point,
 * has eggFlight() solve the arc and hands the effect to a new projectile. The pause handler keeps
 * the critter facing the target until the next pickup. The handlers work from the shared state and
 * timer, and the pop-up shot replaces the throw with one that follows its clip's movement and ends
 * the mission after a single clip.
 */
#include "main/minigames/GalleryEggAttackMission.h"

#include <cmath>

#include "elem/bent/core/DebugPrint.h"
#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Coords.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/enemies/EnemyKit.h"
#include "main/inventions/BonedInvention.h"
#include "main/inventions/Projectile.h"
#include "main/inventions/WhackableProjectile.h"
#include "main/minigames/ShootingGalleryController.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
constexpr int kEggThrowAnim = 102;  // "attack_2"
// Below this ground offset the aim counts as straight above or below.
constexpr float kNoOffset = 1e-4f;
// Elevations from here up would throw backwards over the head.
constexpr float kMaxElevation = 1.5607963f;

bool finite(const bent::Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

Critter* getGalleryTargetCritter() { return ShootingGalleryController::galleryTarget(); }

// Tests distance and facing only; nothing is checked for standing in between. A target exactly at
// the range is out, an angle of 0 sees nothing, and an angle of pi or more skips the facing test.
bool isTargetVisibleToCritter(const Critter* critter, float range, float angle) {
    const Critter* target = getGalleryTargetCritter();
    if (critter == nullptr || target == nullptr || !(angle != 0.0f)) return false;
    const bent::Vec3f d = target->position - critter->position;
    if (!(d.lengthSquared() < range * range)) return false;
    if (angle >= kPi) return true;
    // Adding pi before the wrap and taking it off afterwards gives the shortest turn between the
    // headings. For 3.0 and -3.0 the difference 6.0 becomes 9.1416, wraps to 2.8584 and ends as
    // 0.2832 in size. fmod keeps the sign of its input, hence the correction for negative results.
    float a = std::fmod(mud::coords::heading(d) - mud::coords::heading(critter->orientation) + kPi,
                        kTwoPi);
    if (a < 0.0f) a += kTwoPi;
    return std::fabs(a - kPi) <= angle;
}

// Takes the slope up to the aim point and adds the raise: 4 across and 3 up give acos(0.8) =
// 0.6435, and a raise of 0.25 makes it 0.8935. An aim level with the start or below it gets the
// fixed low elevation without the raise. On false, out is left untouched.
bool galleryEggElevation(const bent::Vec3f& start, const bent::Vec3f& aim, float raise,
                         float* out) {
    const bent::Vec3f d = aim - start;
    const float across = std::sqrt(d.x * d.x + d.y * d.y);
    const float len = std::sqrt(d.lengthSquared());
    if (!(across > kNoOffset) || !std::isfinite(len)) return false;
    if (d.z <= 0.0f) {
        *out = GalleryEggAttackMission::kLowElevation;
        return true;
    }
    // The fmin keeps a ratio rounded just above 1 from turning acos into NaN.
    const float e = std::acos(std::fmin(1.0f, across / len)) + raise;
    if (!std::isfinite(e) || !(e < kMaxElevation)) return false;
    *out = e;
    return true;
}

// Passes the critter's own position to move(), so only its orientation changes.
void GalleryEggAttackMission::turnToTarget() {
    Critter* c = getCritter();
    const Critter* target = getGalleryTargetCritter();
    if (c == nullptr || target == nullptr) return;
    c->move(kitFrameSeconds(dispatch), c->position,
            calcTurnToThing(c, target, attackTurnSpeed, kTurnTolerance));
}

// The egg may enter the hand only from pickTime up to throwTime and may leave it only from
// throwTime on. Since the two spans don't overlap, one throw can't launch a second egg. Without a
// target the egg stays in the hand while the clip runs.
bent::DispatchResult GalleryEggAttackMission::handleThrow() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    if (timer >= pickTime && timer < throwTime && !isWeaponInHand())
        putWeaponInHand(getMissileFXPath(c->species));
    if (timer == 0.0f) {
        dispatch->setAnim(kEggThrowAnim, AIBase::kOnceAnim);
    } else if (dispatch->animFinished()) {
        state = PAUSE;
        return -1;
    }
    if (getGalleryTargetCritter() != nullptr) {
        turnToTarget();
        if (timer >= throwTime && isWeaponInHand())
            launchWeapon(calculateThrowDistance(), removeWeaponFromHand());
    }
    return bent::DISPATCH_YIELD;
}

// The pause's end is tested before the target, so a target lost on that very update is not noticed
// here. A quitDistance of 0 or less turns the distance check off; otherwise pi is passed as the
// angle, so facing doesn't matter.
bent::DispatchResult GalleryEggAttackMission::handlePause() {
    if (timer >= attackPause) {
        state = PICKUP;
        return -1;
    }
    Critter* c = getCritter();
    if (c == nullptr || getGalleryTargetCritter() == nullptr) return bent::DISPATCH_POP;
    if (quitDistance > 0.0f && !isTargetVisibleToCritter(c, quitDistance, kPi))
        return bent::DISPATCH_POP;
    const int idle = getAttackIdleAnim();
    // Set only when another clip is playing, so the idle loop isn't restarted on each update.
    if (c->animId != idle) c->setAnim(idle, AIBase::kLoopAnim, 0);
    turnToTarget();
    return bent::DISPATCH_YIELD;
}

// This thrower has no walking step: a move request goes straight to the pause.
bent::DispatchResult GalleryEggAttackMission::handleMove() {
    state = PAUSE;
    return -1;
}

float galleryThrowDistance(const Critter* c) {
    const Critter* target = getGalleryTargetCritter();
    if (c == nullptr || target == nullptr) return 0.0f;
    return std::sqrt(flatDistanceSquared(c->position, target->position));
}

// A unit vector toward the target, or the critter's own forward y axis without one. When both
// stand on the same point there is no direction, and the zero vector avoids a division by zero.
bent::Vec3f galleryLaunchDirection(const Critter* c) {
    if (c == nullptr) return bent::Vec3f(0.0f, 1.0f, 0.0f);
    const Critter* target = getGalleryTargetCritter();
    if (target == nullptr) return c->orientation.transformYAxis();
    const bent::Vec3f d = target->position - c->position;
    const float len = std::sqrt(d.lengthSquared());
    return len > 0.0f ? d * (1.0f / len) : bent::Vec3f();
}

float GalleryEggAttackMission::calculateThrowDistance() const {
    return galleryThrowDistance(getCritter());
}

bent::Vec3f GalleryEggAttackMission::calculateLaunchDirection(float) const {
    return galleryLaunchDirection(getCritter());
}

// Slows the egg without changing its path: the velocity is divided by kSlowDown and the gravity by
// its square. With a factor of 2, half the speed and a quarter of the pull trace the same arc in
// twice the time, so both must be scaled together. The random raise varies the arc from throw to
// throw. The outputs are written only on success.
bool GalleryEggAttackMission::eggFlight(const bent::Vec3f& start, const bent::Vec3f& aim,
                                        bent::Vec3f* velocity, bent::Vec3f* pull) const {
    float elevation = 0.0f;
    if (!galleryEggElevation(start, aim, bent::rrand(0.2f, 0.35f), &elevation)) return false;
    bool solved = false;
    const bent::Vec3f v = Projectile::calcImpulse(start, aim, elevation, missileGravity, &solved) *
                          (1.0f / kSlowDown);
    if (!solved || !finite(v)) return false;
    *velocity = v;
    *pull = bent::Vec3f(0.0f, 0.0f, -missileGravity / (kSlowDown * kSlowDown));
    return true;
}

void GalleryEggAttackMission::dropEgg(mud::EffectHandle* handle, const char* why) {
    reportFault(why);
    delete handle;
}

// Takes over the effect handle, which has already left the hand: each early return goes through
// dropEgg(), which deletes it, and the last path gives it to the projectile. The distance argument
// is not used.
void GalleryEggAttackMission::launchWeapon(float, mud::EffectHandle* handle) {
    Critter* c = getCritter();
    const Critter* target = getGalleryTargetCritter();
    if (c == nullptr || target == nullptr) return dropEgg(handle, "no target: the egg is dropped");
    bent::Mat4f m;
    if (!getAttachmentXform(c, getWeaponMarker(), &m))
        return dropEgg(handle, "no weapon marker: no egg thrown");
    const bent::Vec3f start = m.getRow(3);
    // The scatter runs along the target's own x and z axes, so it turns with the target and adds
    // nothing along its y axis.
    const bent::Vec3f aim =
        target->position +
        target->orientation.transformXAxis() * bent::rrand(-kAimSpreadX, kAimSpreadX) +
        target->orientation.transformZAxis() * bent::rrand(-kAimSpreadZ, kAimSpreadZ);
    bent::Vec3f velocity, pull;
    if (!finite(start) || !eggFlight(start, aim, &velocity, &pull))
        return dropEgg(handle, "no arc reaches the target: no egg thrown");
    const char* fx =
        c->species != nullptr ? c->species->config.getString("projectileFX", nullptr) : nullptr;
    ProjectileData* kind = ProjectileData::find(fx);
    if (kind == nullptr) return dropEgg(handle, "no projectileFX record: no egg thrown");
    auto* egg = new WhackableProjectile(start, c->getThingCell(), velocity, pull, c);
    egg->initWithEffectHandle(handle, kind, kProjectileEffectFlags, 0);
    // Counts only eggs that were really launched, not dropped ones.
    ++launches;
}

// The pop-up shot.

PopShotSGMission::PopShotSGMission(Critter* critter, int v)
    : GalleryEggAttackMission(critter), variant(v) {
    const Species* s = critter != nullptr ? critter->species : nullptr;
    // Only CROUCH has its own key; the other variants share "popinthrowtime".
    const char* key = variant == CROUCH ? "crouchthrowtime" : "popinthrowtime";
    popThrowTime = s != nullptr ? s->config.getFloat(key, 0.25f, 0.0f, 600.0f) : 0.25f;
    // The egg is put in the hand only while pickTime <= timer < popThrowTime. With 0.3 and 0.25
    // that span is empty, so there would be nothing to launch.
    if (s != nullptr && pickTime >= popThrowTime)
        bent::dbg_dprintf("pop shooter %s: pickTime %.8g is not before %s %.8g: it never throws\n",
                          s->name.c_str(), double(pickTime), key, double(popThrowTime));
}

const char* PopShotSGMission::pickThrowAnim() const {
    switch (variant) {
        case CROUCH:
            return "crouch_attack";
        case LEFT:
            return "hide_jump_l_attack";
        case RIGHT:
            return "hide_jump_r_attack";
        default:
            // Any other variant picks a side at random for each throw.
            return bent::irand(2u) != 0 ? "hide_jump_r_attack" : "hide_jump_l_attack";
    }
}

bent::DispatchResult PopShotSGMission::handleThrow() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    if (timer >= pickTime && timer < popThrowTime && !isWeaponInHand())
        putWeaponInHand(getMissileFXPath(c->species));
    mud::Body* body = c->body;
    if (timer == 0.0f) {
        dispatch->setAnim(pickThrowAnim(), AIBase::kOnceAnim);
        if (body != nullptr) body->crossfadeTime = kCrossfade;
        // A held invention with a body of its own gets the same crossfade, so it blends in step
        // with the critter.
        if (Invention* held = c->getInvention())
            if (BonedInvention* boned = held->isBonedInvention())
                if (boned->body != nullptr) boned->body->crossfadeTime = kCrossfade;
        dispatch->setAnimRate(1.0f);
        anchored =
            body != nullptr && c->animResource != nullptr && body->getMarker(kAnchor) != nullptr;
        // The anchor's place at the start of the clip is the baseline for the first movement step.
        if (anchored) previousAnchor = body->calcMarkerPos(kAnchor, c->animResource, 0.0f);
        return bent::DISPATCH_YIELD;
    }
    // Popping here limits the mission to one clip, while the base throw goes on to its pause.
    if (dispatch->animFinished()) {
        state = PAUSE;
        return bent::DISPATCH_POP;
    }
    if (getGalleryTargetCritter() == nullptr) return bent::DISPATCH_YIELD;
    if (anchored && body != nullptr && c->animResource != nullptr) {
        const float dt = kitFrameSeconds(dispatch);
        // Samples the anchor where the clip will be after this frame. Only the difference from the
        // last sample moves the critter, so the steps add up to the clip's own travel.
        const bent::Vec3f a = body->calcMarkerPos(kAnchor, c->animResource,
                                                  body->getAnimTime() + dt * body->getAnimRate());
        const bent::Vec3f step = a - previousAnchor;
        previousAnchor = a;
        bent::Vec3f world;
        // The step is in the critter's own space and has to be rotated into the world before it is
        // added to the position.
        c->orientation.transform(step, &world);
        if (finite(world)) c->move(dt, c->position + world, c->orientation);
    }
    if (timer < popThrowTime || !isWeaponInHand()) return bent::DISPATCH_YIELD;
    launchWeapon(calculateThrowDistance(), removeWeaponFromHand());
    return bent::DISPATCH_YIELD;
}

void galleryEggAttackMission(AIDispatch* dispatch) {
    if (dispatch != nullptr && dispatch->getCritter() != nullptr)
        dispatch->push(new GalleryEggAttackMission(dispatch->getCritter()));
}

void popShotMission(AIDispatch* dispatch, int variant) {
    if (dispatch != nullptr && dispatch->getCritter() != nullptr)
        dispatch->push(new PopShotSGMission(dispatch->getCritter(), variant));
}

}  // namespace game
