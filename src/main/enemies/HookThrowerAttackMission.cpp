/*
 * Adapts the general throw cycle of ThrowerAttackMission to two hooks and bouncing barrels. The
 * base class runs the cycle, and the overrides here choose the hand, its marker, clip and pause,
 * and finally turn the effect held in the hand into a flying barrel. The leftHand flag ties them
 * together: handleThrow() flips it as a throw begins, and it keeps its value through the launch
 * and the pause that follows. The free functions at the end put the mission on a dispatch, either
 * directly, on a thread of its own or through a HenchmenControl.
 */
#include "main/enemies/HookThrowerAttackMission.h"

#include <cmath>

#include "elem/bent/math/Mat4f.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/script/ConfigTable.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HenchmenControl.h"
#include "main/inventions/BouncingBarrel.h"

namespace game {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegrees = kPi / 180.0f;
constexpr int kMaxDurationTicks = 30 * 600;

// The effect that no projectile took is stopped, not left playing.
void dropEffect(mud::EffectHandle* handle) {
    // The handle belongs to whoever launchWeapon() leaves it with, so a throw that fails must stop
    // and delete it here; a throw without an effect passes null.
    if (handle == nullptr) return;
    handle->stop(false);
    delete handle;
}

int namedAnim(const char* name) { return critteranim::findOrAdd(name, -1, 0); }

}  // namespace

int projectileDuration(const char* kind) {
    if (kind == nullptr || kind[0] == '\0') return 0;
    mud::ConfigTable t("projectiles");
    if (!t.findSubTable(kind)) return 0;
    // The fraction is cut off, so 45.9 gives 45 ticks, and the upper bound passed is 30 * 600 =
    // 18000.
    return int(t.getFloat("duration", 0.0f, 0.0f, float(kMaxDurationTicks)));
}

HookThrowerAttackMission::HookThrowerAttackMission(Critter* critter)
    : ThrowerAttackMission(critter) {
    const Species* s = critter != nullptr ? critter->species : nullptr;
    // Without a critter or a species each setting takes its default, so all the tuning fields are
    // set in any case.
    const auto read = [s](const char* key, float def, float lo, float hi) {
        return s != nullptr ? s->config.getFloat(key, def, lo, hi) : def;
    };
    leftAttackPause = read("attackPauseL", 2.0f, 0.0f, 600.0f);
    rightAttackPause = read("attackPauseR", 2.0f, 0.0f, 600.0f);
    barrelSpeed = read("barrelSpeed", 10.0f, 0.0f, 1000.0f);
    barrelAngle = read("barrelAngle", 20.0f, -90.0f, 90.0f);
    cowerDistance = read("cowerDistance", 10.0f, 0.0f, 10000.0f);
}

bent::DispatchResult HookThrowerAttackMission::handleThrow() {
    // A timer of exactly 0 marks the first tick of a throw. The flip has to precede the base call,
    // so that marker and clip already belong to the new hand; leftHand starts at 0, so the first
    // throw sets it to 1.
    if (timer == 0.0f) leftHand = leftHand != 0 ? 0 : 1;
    // The weapon appears between pickTime and throwTime only, and the isWeaponInHand() test keeps
    // later ticks of that window from putting in a second one.
    if (timer >= pickTime && timer < throwTime && !isWeaponInHand()) {
        const Critter* c = getCritter();
        putWeaponInHand(c != nullptr ? getMissileFXPath(c->species) : nullptr);
    }
    return ThrowerAttackMission::handleThrow();
}

bent::DispatchResult HookThrowerAttackMission::handlePause() {
    const Critter* c = getCritter();
    // While the child is this close the base pause is not called, so the critter crouches and does
    // not go on to its next throw from here.
    if (c != nullptr && isPlayerVisibleToCritter(c, cowerDistance, kPi)) {
        dispatch->setAnim(kCrouchAnim, AIBase::kLoopAnim);
        return bent::DISPATCH_YIELD;
    }
    // leftHand still names the hand that has just thrown, as the flip waits for the next throw.
    attackPause = leftHand != 0 ? leftAttackPause : rightAttackPause;
    return ThrowerAttackMission::handlePause();
}

float HookThrowerAttackMission::calculateThrowDistance() const {
    const Critter* c = getCritter();
    const Critter* child = getActiveChild();
    if (c == nullptr || child == nullptr) return 0.0f;
    // Half the distance along the ground: a child 12 away gives 6.
    return 0.5f * std::sqrt(flatDistanceSquared(c->position, child->position));
}

const char* HookThrowerAttackMission::getWeaponMarker() const {
    return leftHand != 0 ? "L_hook" : "R_hook";
}

int HookThrowerAttackMission::getAttackThrowAnim() const {
    return namedAnim(leftHand != 0 ? "throw_left" : "throw_right");
}

// The distance argument is not used, since the speed comes from barrelSpeed. Both requirements,
// the hook's transform and the projectiles record, are checked before a barrel is made, and each
// early return gives up the handle through dropEffect().
void HookThrowerAttackMission::launchWeapon(float, mud::EffectHandle* handle) {
    Critter* c = getCritter();
    bent::Mat4f m;
    if (c == nullptr || !getAttachmentXform(c, getWeaponMarker(), &m)) {
        reportFault("no hook joint: no barrel thrown");
        dropEffect(handle);
        return;
    }
    // The same string serves as the effect's path and as the name of its projectiles record.
    const char* fx = getMissileFXPath(c->species);
    ProjectileData* kind = ProjectileData::find(fx);
    if (kind == nullptr) {
        reportFault("the missile has no projectiles record: no barrel thrown");
        dropEffect(handle);
        return;
    }
    const bent::Vec3f d = calculateLaunchDirection(kLaunchMaxAngle);
    const float a = barrelAngle * kDegrees;
    // The direction's own z is replaced by the sine of barrelAngle. For a level unit direction, 20
    // degrees and speed 10 this gives about 9.4 along the ground and 3.4 upward.
    const bent::Vec3f v =
        bent::Vec3f(d.x * std::cos(a), d.y * std::cos(a), std::sin(a)) * barrelSpeed;
    BouncingBarrel* barrel =
        makeBouncingBarrel(m.getRow(3), c->getThingCell(), v,
                           bent::Vec3f(0.0f, 0.0f, -missileGravity), c, kBarrelSpin);
    // From here on the handle is the barrel's, so it must not be dropped or deleted in this method
    // any more.
    barrel->initWithEffectHandle(handle, kind, kProjectileEffectFlags, projectileDuration(fx));
    ++launches;
}

// Only the marker and the clip are fixed to one side. The inherited handleThrow() still flips
// leftHand, so the boss's pauses go on alternating between leftAttackPause and rightAttackPause.
const char* HookBossThrowerAttackMission::getWeaponMarker() const { return "R_hook"; }

int HookBossThrowerAttackMission::getAttackThrowAnim() const { return namedAnim("attack_3"); }

void hookThrowerAttackMission(AIDispatch* dispatch) {
    if (dispatch != nullptr) dispatch->push(new HookThrowerAttackMission(dispatch->getCritter()));
}

bent::DispatchThread* spawnHookBossThrowerAttackMission(AIDispatch* dispatch) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return nullptr;
    // Spawned, not pushed, so the attack runs beside the boss's current missions, and the caller
    // gets the thread to follow it.
    return dispatch->spawn(new HookBossThrowerAttackMission(c));
}

void setupHookThrower(AIDispatch* dispatch, const char*) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    auto* control = new HenchmenControl(nullptr, c);
    // The control gets the function, not a mission, and so can have a new throw mission pushed for
    // each attack.
    control->setAttackMission(hookThrowerAttackMission);
    dispatch->push(control);
}

}  // namespace game
