/*
 * Runs an enemy's air-blast attack and sets up the critter that uses it. setupGorbman pushes a
 * HenchmenControl that is given the attack and idle starters; the attack mission's wind-up turns
 * the critter to the child, and its swing plays the clip and fires once. The blast's place comes
 * from getAirBlastXform, and startAirBlast launches it as a projectile or as a plain effect.
 * attackState and blastStarted carry the progress from one tick to the next.
 */
#include "main/enemies/AirBlastAttackMission.h"

#include <cmath>

#include "elem/bent/core/DebugPrint.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectDriver.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/world/Sim.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/Species.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/enemies/AirBlastIdleMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/HenchmenControl.h"
#include "main/inventions/Invention.h"
#include "main/inventions/Projectile.h"

namespace game {

namespace {

constexpr float kDefaultBlastSpeed = 8.0f;
constexpr float kMaxBlastSpeed = 1000.0f;

// A held thing's marker in world space; false when it has none.
bool heldMarker(const Critter* c, const char* marker, bent::Mat4f* out) {
    const Invention* held = c->getInvention();
    if (held == nullptr) return false;
    const int input = held->findEffectInput(marker);
    // Input 0 means the held thing has no such marker.
    if (input == 0) return false;
    mud::GenericTransform t;
    held->getEffectInput(input, &t);
    bent::Mat4f local;
    // The transform may arrive as a matrix or as rotation and translation; with neither there is
    // no usable marker.
    if (t.hasMatrix != 0) {
        local = t.matrix;
    } else if (t.hasComponents != 0) {
        t.rotation.toMatrix4(bent::Vec3f(t.translation[0], t.translation[1], t.translation[2]),
                             &local);
    } else {
        return false;
    }
    // The marker is relative to the held thing, so it is multiplied by the thing's origin, in that
    // order, to reach world space.
    bent::Mat4f origin;
    held->getEffectOrigin(&origin);
    *out = local * origin;
    return true;
}

bool finiteRow(const bent::Vec3f& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bent::Mat4f getAirBlastXform(const Critter* c, const char* marker) {
    bent::Mat4f m;
    if (c == nullptr) return m;
    // heldMarker writes m only on success, so a failed try leaves nothing behind for the next
    // source.
    if (marker != nullptr && (heldMarker(c, marker, &m) || getAttachmentXform(c, marker, &m)))
        return m;
    c->getWorldMatrix(&m);
    return m;
}

bool startAirBlast(Critter* c, const char* effect, const bent::Mat4f& m) {
    if (c == nullptr || effect == nullptr || effect[0] == '\0') return false;
    const bent::Vec3f at = m.getRow(3);
    // A broken marker matrix starts nothing, rather than a blast at a NaN or infinite position.
    if (!finiteRow(at)) return false;
    // The projectile table is tried first; a name not found there is started as a plain effect.
    if (ProjectileData* kind = ProjectileData::find(effect)) {
        // The lower bound of 0.001 keeps the division by speed below from hitting zero.
        const float speed = c->species != nullptr
                                ? c->species->config.getFloat("airBlastSpeed", kDefaultBlastSpeed,
                                                              1e-3f, kMaxBlastSpeed)
                                : kDefaultBlastSpeed;
        bent::Vec3f ahead = m.getRow(1);
        const float len = ahead.length();
        // A y row that is not finite or has almost no length gives no direction, so the critter's
        // own forward axis is used.
        ahead = finiteRow(ahead) && len > 1e-6f ? ahead * (1.0f / len)
                                                : c->orientation.transformYAxis();
        const float reach = kind->maxDistance > 0.0f ? kind->maxDistance : 1.0f;
        // Flight time in ticks, rounded up so that the blast covers the whole reach: 10 units at
        // speed 8 and 30 ticks a second is 37.5, so 38.
        const int ticks = int(std::ceil(reach / speed * mud::g_updateTicksPerSecond));
        Projectile* blast =
            Projectile::make(at, c->getThingCell(), ahead * speed, bent::Vec3f(), c);
        blast->initWithEffectHandle(nullptr, kind, 3, ticks > 0 ? ticks : 1);
        return true;
    }
    twig::CellSet cells;
    c->getEffectCells(&cells);
    mud::EffectHandle handle;
    handle.init(effect, cells, 1, nullptr, &m, -1);
    return !handle.empty();
}

// The only place that clears the flag; until it runs, further swings of this mission fire nothing.
void AirBlastAttackMission::handleSuspend() { blastStarted = 0; }

bent::DispatchResult AirBlastAttackMission::handleWindup() {
    const Critter* c = getCritter();
    const Critter* child = getActiveChild();
    if (c == nullptr || child == nullptr) return bent::DISPATCH_POP;
    turnToMission(dispatch, child->position, c->species != nullptr ? c->species->turnSpeed : -1.0f);
    // Set as soon as the turn is requested, without waiting here for it to finish.
    attackState = SWING;
    return bent::DISPATCH_RUN;
}

bent::DispatchResult AirBlastAttackMission::handleSwing() {
    Critter* c = getCritter();
    const Critter* child = getActiveChild();
    if (c == nullptr || c->species == nullptr) return bent::DISPATCH_POP;
    // The first swing tick finds another clip playing and starts the attack. Only once an attack
    // clip is playing does animFinished count, so the end of the earlier clip cannot end the
    // swing.
    if (!AIBase::isGroupedAnim(c->animId, kAttackGroup)) {
        if (c->species->getAnimID(kBlastAnim) == nullptr) {
            attackState = PURSUIT;
            return bent::DISPATCH_POP;
        }
        dispatch->setAnim(kBlastAnim, AIBase::kOnceAnim);
    } else if (dispatch->animFinished()) {
        attackState = PURSUIT;
        return bent::DISPATCH_POP;
    }
    const mud::ConfigTable& t = c->species->config;
    const float after = t.getFloat("airBlastDamageAfterAnimProgress", 0.0f);
    // A critter without a body counts as at the end of its clip, so it can still fire.
    const float progress = c->body != nullptr ? c->body->getAnimProgress() : 1.0f;
    // The test is strict: with the default of 0, the blast waits until the clip has moved past its
    // start.
    if (progress > after && blastStarted == 0) {
        const char* marker = t.getString("airBlastFxMarkerName", "m_fx");
        startAirBlast(c, t.getString("airBlastFXName", ""), getAirBlastXform(c, marker));
        // Set whether or not the blast started, so a missing or failing effect is not tried again
        // each tick.
        blastStarted = 1;
    }
    // Checked only after the blast, so a shot that is due still goes off when the child is gone.
    if (child == nullptr) return bent::DISPATCH_POP;
    bool faced = false;
    // Keeps turning toward the child during the swing at attackSpinRate; once faced, the
    // orientation is left alone.
    const bent::Quat4f q = calcTurnToDirection(c->orientation, child->position - c->position,
                                               c->species->attackSpinRate, faced);
    if (!faced) dispatch->sit(q);
    return bent::DISPATCH_YIELD;
}

void startAirBlastAttackMission(AIDispatch* dispatch) {
    if (dispatch != nullptr) dispatch->push(new AirBlastAttackMission(dispatch->getCritter()));
}

void setupGorbman(AIDispatch* dispatch, const char*) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    // Both starters are set before the push, so the control has its attack and idle by the time
    // the dispatch gets it.
    auto* control = new HenchmenControl(nullptr, c);
    control->setAttackMission(startAirBlastAttackMission);
    control->setIdleMission(startAirBlastIdleMission);
    dispatch->push(control);
}

void setupAirBlaster(AIDispatch* dispatch, const char* args) { setupGorbman(dispatch, args); }

}  // namespace game
