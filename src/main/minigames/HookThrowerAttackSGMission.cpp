/*
 * Runs the hook thrower's attack against the gallery target. A throw draws a hand, shows the hook
 * between pickTime and throwTime, launches it and ends in PAUSE, and the pause leads back to
 * PICKUP through the state field shared with the base class. The effect handle travels with the
 * hook: launchWeapon takes it from the hand, then either passes it to the projectile or deletes
 * it.
 */
#include "main/minigames/HookThrowerAttackSGMission.h"

#include <cmath>

#include "elem/bent/math/Mat4f.h"
#include "elem/bent/math/RandomStream.h"
#include "elem/mud/effects/EffectGraph.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/enemies/EnemyKit.h"
#include "main/inventions/Projectile.h"
#include "main/minigames/GalleryEggAttackMission.h"

namespace game {

namespace {

// Passed as the angle of the visibility check in handlePause.
constexpr float kPi = 3.14159265f;

bool finite(const bent::Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// A critter without a species gets the same values as a species that lacks the keys: -1 and 2
// seconds.
HookThrowerAttackSGMission::HookThrowerAttackSGMission(Critter* critter)
    : HookThrowerAttackMission(critter) {
    const Species* s = critter != nullptr ? critter->species : nullptr;
    quitDistance =
        s != nullptr ? s->config.getFloat("sg_quitDistance", -1.0f, -10000.0f, 10000.0f) : -1.0f;
    attackPause = s != nullptr ? s->config.getFloat("sg_attackPause", 2.0f, 0.0f, 600.0f) : 2.0f;
}

bent::DispatchResult HookThrowerAttackSGMission::handleThrow() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    // Drawn on the first tick only, so the hand stays the same for the whole throw.
    if (timer == 0.0f) leftHand = bent::irand(2u) != 0 ? 1 : 0;
    if (timer >= pickTime && timer < throwTime && !isWeaponInHand())
        putWeaponInHand(getMissileFXPath(c->species));
    if (timer == 0.0f) {
        // On the first tick the animation is started and not asked about, so the end of an earlier
        // one cannot cut this throw short.
        c->setAnim(getAttackThrowAnim(), AIBase::kOnceAnim, 0);
    } else if (dispatch->animFinished()) {
        state = PAUSE;
        return -1;
    }
    if (const Critter* target = getGalleryTargetCritter()) {
        turnToFace(target, kTurnTolerance);
        // Without a target the hook stays in the hand. Taking it out while launching makes the
        // next tick's isWeaponInHand test fail, which keeps it to one hook per throw.
        if (timer >= throwTime && isWeaponInHand())
            launchWeapon(calculateThrowDistance(), removeWeaponFromHand());
    }
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult HookThrowerAttackSGMission::handlePause() {
    if (timer >= attackPause) {
        state = PICKUP;
        return -1;
    }
    Critter* c = getCritter();
    const Critter* target = getGalleryTargetCritter();
    if (c == nullptr || target == nullptr) return bent::DISPATCH_POP;
    // Zero or a negative quitDistance switches this test off.
    if (quitDistance > 0.0f && !isTargetVisibleToCritter(c, quitDistance, kPi))
        return bent::DISPATCH_POP;
    const int idle = getAttackIdleAnim();
    if (c->animId != idle) c->setAnim(idle, AIBase::kLoopAnim, 0);
    turnToFace(target, kTurnTolerance);
    return bent::DISPATCH_YIELD;
}

// Goes straight on to the pause, so this thrower does no walking of its own here.
bent::DispatchResult HookThrowerAttackSGMission::handleMove() {
    state = PAUSE;
    return -1;
}

float HookThrowerAttackSGMission::calculateThrowDistance() const {
    return galleryThrowDistance(getCritter());
}

bent::Vec3f HookThrowerAttackSGMission::calculateLaunchDirection(float) const {
    return galleryLaunchDirection(getCritter());
}

// Owns the handle from here on: each early return deletes it. The distance is ignored, as the arc
// is solved from the hook joint to the target's position.
void HookThrowerAttackSGMission::launchWeapon(float, mud::EffectHandle* handle) {
    Critter* c = getCritter();
    const Critter* target = getGalleryTargetCritter();
    bent::Mat4f m;
    if (c == nullptr || target == nullptr || !getAttachmentXform(c, getWeaponMarker(), &m)) {
        reportFault("no target or no hook joint: no hook thrown");
        delete handle;
        return;
    }
    const bent::Vec3f start = m.getRow(3);
    bool solved = false;
    const bent::Vec3f v =
        Projectile::calcImpulse(start, target->position, kThrowAngle, missileGravity, &solved);
    ProjectileData* kind = ProjectileData::find(getMissileFXPath(c->species));
    // With gravity pulling down, the hook stays under its starting line. At 10 units away that
    // line has dropped about 4.7, so a target only 3 lower has no solution.
    if (!solved || !finite(start) || !finite(v) || kind == nullptr) {
        reportFault(kind == nullptr ? "missileFX has no projectiles record: no hook thrown"
                                    : "no arc at the throw's angle reaches the target");
        delete handle;
        return;
    }
    Projectile* hook =
        Projectile::make(start, c->getThingCell(), v, bent::Vec3f(0.0f, 0.0f, -missileGravity), c);
    hook->initWithEffectHandle(handle, kind, kProjectileEffectFlags, 0);
    ++launches;
}

void galleryhookmanAttackMission(AIDispatch* dispatch) {
    if (dispatch != nullptr && dispatch->getCritter() != nullptr)
        dispatch->push(new HookThrowerAttackSGMission(dispatch->getCritter()));
}

}  // namespace game
