/*
 * Carries out a teleporting boss's moves: aiming ahead of the child, the air blast, the ground
 * ring and the teleport itself. Two loops drive the attacks, one from afar and one in close
 * combat; each pushes shorter missions onto its own thread and is updated again once they have
 * popped. In these updates END answers a missing critter, POP a finished step, YIELD waits for the
 * next update, and RUN follows a push so that the new mission gets its turn. Tuning comes from the
 * species' config, with a default for each number.
 */
#include "main/bosses/GorbmanBossMissions.h"

#include <algorithm>
#include <cmath>

#include "elem/bent/math/Mat4f.h"
#include "elem/mud/body/Body.h"
#include "elem/mud/effects/EffectGraph.h"
#include "elem/mud/render/Cell.h"
#include "elem/mud/world/Coords.h"
#include "elem/mud/world/Sim.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "elem/mud/world/ThingTree.h"
#include "elem/resdata/CellSet.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/AttachedEffect.h"
#include "main/critters/AttachmentXform.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/Species.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/critters/missions/TurnToMission.h"
#include "main/critters/missions/WaitMission.h"
#include "main/enemies/EnemyKit.h"

namespace game {

namespace {

constexpr float kDegToRad = 0.017453292f;
// The ground probe of the teleport (the level's collision).
constexpr unsigned kGroundMask = 16;

float key(const Critter* c, const char* name, float def, float lo = -1e6f, float hi = 1e6f) {
    return c != nullptr && c->species != nullptr ? c->species->config.getFloat(name, def, lo, hi)
                                                 : def;
}

const char* keyString(const Critter* c, const char* name, const char* def) {
    return c != nullptr && c->species != nullptr ? c->species->config.getString(name, def) : def;
}

// Degrees per second. The config key wins, then the species' turn speed, then 360.
float spinRate(const Critter* c) {
    const float fallback = c != nullptr && c->species != nullptr ? c->species->turnSpeed : 360.0f;
    return key(c, "attackSpinRate", fallback, 0.0f, 1e5f);
}

Critter* player() { return mud::g_sim != nullptr ? mud::g_sim->playerCritter : nullptr; }

// Turns the critter toward the active child at its attack spin rate and
// holds it there.
void turnToChild(AIDispatch* d, Critter* c, bool flat) {
    const Critter* p = player();
    if (p == nullptr || p == c) return;
    bent::Vec3f to = p->position - c->position;
    if (flat) to.z = 0.0f;
    // A zero vector has no direction to turn to. It arises when both stand at one point or, with
    // flat set, when one is straight above the other.
    if (to.lengthSquared() <= 0.0f) return;
    bool reached = false;
    const bent::Quat4f q = calcTurnToDirection(c->orientation, to, spinRate(c), reached);
    if (!reached) d->sit(q);
}

// The ground below the critter, within twice its half height; false when
// there is none.
bool groundBelow(const Critter* c, bent::Vec3f* hitPoint) {
    mud::ThingTree* tree = mud::g_sim != nullptr ? mud::g_sim->thingTree : nullptr;
    if (tree == nullptr) return false;
    // The probe starts at the critter's middle, so it reaches one half height below the feet. With
    // a half height of 2 and z = 10 the feet are at 8 and the segment ends at 6.
    const bent::Vec3f down(0.0f, 0.0f, -2.0f * c->bodyZRadius());
    mud::SimCollisionResult hit;
    if (!tree->collideSegment(c, c->position, c->position + down, kGroundMask, &hit)) return false;
    *hitPoint = hit.point;
    return true;
}

}  // namespace

// The effect gets a fixed world position with no rotation and is tied to the critter only through
// its cell, so it does not follow him.
void startEffectAt(const Critter* critter, const char* name, const bent::Vec3f& at) {
    if (critter == nullptr || name == nullptr || name[0] == '\0') return;
    twig::CellSet cells;
    if (critter->getThingCell() != nullptr) cells.add(critter->getCellId());
    bent::Mat4f m = bent::Mat4f::identity;
    m.setTranslation(at);
    mud::EffectHandle handle;
    handle.init(name, cells, 0, nullptr, &m, -1);
}

// The animation is set even when the id is not valid; the result tells the caller whether there is
// a clip to wait for.
bool playClip(AIDispatch* dispatch, const char* name, bool loop) {
    if (dispatch == nullptr) return false;
    const int id = critteranim::findOrAdd(name, -1, 0);
    dispatch->setAnim(id, loop ? AIBase::kLoopAnim : AIBase::kOnceAnim);
    return dispatch->isValidAnim(id);
}

// Having no critter or no animation counts as finished, so a mission waiting on a missing clip
// ends instead of hanging.
bool clipFinished(const AIDispatch* dispatch) {
    const Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    return c == nullptr || c->animResource == nullptr || dispatch->animFinished();
}

// The long-range loop.

bent::DispatchResult BossTurnToAttackMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    const float angle = key(c, "bossTargetLeadAngle", 15.0f, -180.0f, 180.0f);
    const float countdown = key(c, "bossTargetLeadCountdown", 3.0f, 0.0f, 3600.0f);
    const float delay = key(c, "bossTargetLeadDelay", 4.0f, 0.0f, 3600.0f);
    // Run last-pushed first: aim, blast, gloat, idle.
    playAnimMission(dispatch, critteranim::findOrAdd("idle_3", -1, 0), delay);
    startAnimMission(dispatch, "gloating", false, true, false, 1.0f, -1.0f, false);
    dispatch->push(new GorbmanOneshotAttackMission(false));
    dispatch->push(new GorbmanLeadTargetAndCountdownMission(angle * kDegToRad, countdown));
    return bent::DISPATCH_RUN;
}

// Squared speeds are compared, so the lead grows slowly at first: a child at 5 with a run speed of
// 10 gives 25 / 100 = 0.25, which turns a lead of 15 degrees into 3.75. The negated test also
// catches a NaN run speed, and faster than running is capped at 1.
float GorbmanLeadTargetAndCountdownMission::leadFactor(float speedSquared, float runSpeed) {
    if (!(runSpeed > 0.0f) || !std::isfinite(speedSquared)) return 0.0f;
    const float r = speedSquared / (runSpeed * runSpeed);
    return std::isfinite(r) ? std::min(std::max(r, 0.0f), 1.0f) : 0.0f;
}

bent::DispatchResult GorbmanLeadTargetAndCountdownMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    // The first update takes nothing off, so the countdown starts at its full length.
    if (started == 0)
        started = 1;
    else
        countdown -= kitFrameSeconds(dispatch);
    const Critter* p = player();
    // With no child to aim at he holds his heading, but the countdown still runs, so the attack
    // that follows is only delayed.
    if (p == nullptr || p == c) {
        dispatch->sit(c->orientation);
        return countdown <= 0.0f ? bent::DISPATCH_POP : bent::DISPATCH_YIELD;
    }
    const bent::Vec3f toChild = p->position - c->position;
    const float h0 = mud::coords::heading(toChild);
    const bent::Vec3f forward = p->orientation.transformYAxis();
    // Heading to a point one unit ahead of the child. Comparing it with h0 tells to which side the
    // child faces: h0 = 0.5 and h1 = 0.6 give s = 1, and the aim moves to a larger heading, the
    // same way. Facing sets the side, speed the amount.
    const float h1 = mud::coords::heading(toChild + forward);
    const float s = h0 - h1 < 0.0f ? 1.0f : -1.0f;
    const float runSpeed = p->species != nullptr ? p->species->runSpeed : 0.0f;
    const float r = leadFactor(p->getVelocity().lengthSquared(), runSpeed);
    const float desired = h0 + s * leadAngle * r;
    // The most he may turn in this frame, in radians. At 360 degrees per second and a frame of
    // 1/60 second that is 6 degrees, about 0.105.
    const float maxTurn = (c->species != nullptr ? c->species->turnSpeed : 360.0f) * kDegToRad *
                          kitFrameSeconds(dispatch);
    const float current = mud::coords::heading(c->orientation);
    const float turned = calcTurnToHeading(current, desired, maxTurn);
    dispatch->sit(mud::coords::orient(turned, 0.0f, 0.0f));
    const int idle = critteranim::findOrAdd("idle_3", -1, 0);
    if (c->animId != idle) dispatch->setAnim(idle, AIBase::kLoopAnim);
    // Wrapped, because headings near the seam differ by almost a full turn: 3.1 against -3.1 is
    // 6.2, but really about 0.083. Once the aim is met the mission pops without waiting for the
    // countdown.
    const float left = std::fabs(Critter::wrapToAbsPi(desired - turned));
    return countdown <= 0.0f || left < 1e-4f ? bent::DISPATCH_POP : bent::DISPATCH_YIELD;
}

bent::DispatchResult GorbmanOneshotAttackMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    switch (step) {
        case 0:
            blastName = keyString(c, "airBlastFXName", nullptr);
            blastJoint = keyString(c, "airBlastFXMarkerName", "m_fx");
            // Advanced before the push, so the update after the marker wait goes straight to the
            // blast. Without the clip there is no marker to wait for, and the blast comes at the
            // next update.
            step = 1;
            if (!playClip(dispatch, "attack_1", false)) return bent::DISPATCH_YIELD;
            waitForMarkerMission(dispatch, kAttackMarker);
            return bent::DISPATCH_RUN;
        case 1: {
            bent::Mat4f m;
            // A species without the joint blasts from the critter's own transform instead.
            if (blastJoint == nullptr || !getAttachmentXform(c, blastJoint, &m))
                c->getWorldMatrix(&m);
            if (blastName != nullptr && blastName[0] != '\0') {
                twig::CellSet cells;
                c->getEffectCells(&cells);
                mud::EffectHandle handle;
                handle.init(blastName, cells, 0, nullptr, &m, -1);
            }
            step = 2;
            break;
        }
        default:
            if (clipFinished(dispatch)) return bent::DISPATCH_POP;
            break;
    }
    // Reached from the blast onward, so in close combat he follows the child during the rest of
    // the clip. The long-range loop passes false and keeps the aimed heading.
    if (turn) turnToChild(dispatch, c, false);
    return bent::DISPATCH_YIELD;
}

// The delay is kept in ticks, since update() counts it down by one per call: 4 seconds at 60 ticks
// per second are 240.
GorbmanCombatAttackMission::GorbmanCombatAttackMission(Critter* critter)
    : groundRadius(key(critter, "bossGroundAttackRadius", 5.0f, 0.0f, 1e4f)),
      groundDelay(static_cast<int32_t>(key(critter, "bossGroundAttackDelay", 4.0f, 0.0f, 3600.0f) *
                                       mud::g_updateTicksPerSecond)),
      attackDistance(key(critter, "attackDistance", 7.0f, 0.0f, 1e4f)) {}

bent::DispatchResult GorbmanCombatAttackMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    if (countdown > 0) --countdown;
    // Holds him in place first; turnToChild may replace this heading further down.
    dispatch->sit(c->orientation);
    const Critter* p = player();
    const int idle = critteranim::findOrAdd("idle_2", -1, 0);
    if (p == nullptr || p == c) {
        if (c->animId != idle) dispatch->setAnim(idle, AIBase::kLoopAnim);
        return bent::DISPATCH_YIELD;
    }
    // With the defaults of 5 and 7, a child at distance 4 (16 <= 25) gets the ground attack, at 6
    // (36 <= 49) the air blast, and at 8 he just idles and turns. The inner ring is tested first
    // because it lies within the outer one.
    const float d2 = flatDistanceSquared(p->position, c->position);
    if (d2 <= groundRadius * groundRadius) {
        if (countdown != 0) {
            if (c->animId != idle) dispatch->setAnim(idle, AIBase::kLoopAnim);
            return bent::DISPATCH_YIELD;
        }
        countdown = groundDelay;
        dispatch->push(new GorbmanGroundAttackMission());
        return bent::DISPATCH_RUN;
    }
    if (d2 <= attackDistance * attackDistance) {
        // A child who steps out into the blast ring clears the wait, so coming close again brings
        // the ground attack at once.
        countdown = 0;
        dispatch->push(new GorbmanOneshotAttackMission(true));
        return bent::DISPATCH_RUN;
    }
    if (c->animId != idle) dispatch->setAnim(idle, AIBase::kLoopAnim);
    turnToChild(dispatch, c, false);
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult GorbmanGroundAttackMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    if (step == 0) {
        attackPoint = key(c, "bossGroundAttackPoint", 1.0f, 0.0f, 1.0f);
        fired = 0;
        const bool has = playClip(dispatch, "attack_2", false);
        const float length = has && c->body != nullptr ? c->body->getAnimDuration() : 0.0f;
        // A time limit beside the clip's own end, so the mission finishes even if the animation
        // never reports that it is done. A length that is not finite counts as 0.
        limit = (std::isfinite(length) ? length : 0.0f) + kGroundAttackMargin;
        if (mud::g_sim != nullptr && mud::g_sim->gameScheduler != nullptr)
            new AttachedEffect(kRingHornEffect, 1, c, "m_fx", mud::g_sim->gameScheduler, true);
        step = 1;
        return bent::DISPATCH_YIELD;
    }
    elapsed += kitFrameSeconds(dispatch);
    const bool ended = clipFinished(dispatch) || elapsed >= limit;
    const float progress =
        c->body != nullptr && c->animResource != nullptr ? c->body->getAnimProgress() : 1.0f;
    // The damage goes off once, at the attack point or at the latest when the clip ends, so a clip
    // cut short still does its harm. At the default point of 1.0 that is the end of the clip.
    if (fired == 0 && (progress >= attackPoint || ended)) {
        startEffectAt(c, kRingDamageEffect,
                      c->position - bent::Vec3f(0.0f, 0.0f, c->bodyZRadius()));
        fired = 1;
    }
    return progress >= 1.0f || ended ? bent::DISPATCH_POP : bent::DISPATCH_YIELD;
}

// A mission destroyed in mid-teleport, for instance with its thread, still brings him back;
// otherwise he would stay invisible, untargetable and not solid.
GorbmanTeleportMission::~GorbmanTeleportMission() {
    if (!away) return;
    if (Critter* c = getCritter()) arrive(c);
}

void GorbmanTeleportMission::arrive(Critter* c) {
    // Raises him by his half height so that he stands on the spot rather than in the floor: a
    // radius of 2 and a ratio of 1.5 put him 3 above it.
    const float lift = c->species != nullptr
                           ? c->species->baseCollisionRadius * c->species->collisionAspectRatio
                           : 0.0f;
    const bent::Vec3f at = destination + bent::Vec3f(0.0f, 0.0f, lift);
    mud::Cell* from = c->getThingCell();
    mud::Cell* cell = from != nullptr ? from->getNextCell(c->position, at) : nullptr;
    // If no cell is found on the way to the spot, he keeps the one he came from.
    c->warp(at, orientation, cell != nullptr ? cell : from);
    c->alpha = 1.0f;
    c->targetable = 1;
    c->solid = 1;
    away = false;
}

bent::DispatchResult GorbmanTeleportMission::update() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_END;
    if (first != 0) {
        first = 0;
        bent::Vec3f ground;
        // The ground is probed while he is still at the old place, so the departure effect appears
        // where he stood.
        if (groundBelow(c, &ground)) startEffectAt(c, kTeleportOutEffect, ground);
        c->alpha = 0.0f;
        c->targetable = 0;
        c->solid = 0;
        away = true;
    }
    if (!(timer.getElapsedTime() > absence)) {
        dispatch->sit(c->orientation);
        return bent::DISPATCH_YIELD;
    }
    // Arrival comes before the second probe, which has to find the ground at the new place.
    arrive(c);
    bent::Vec3f ground;
    if (groundBelow(c, &ground)) startEffectAt(c, kTeleportInEffect, ground);
    dispatch->sit(orientation);
    return bent::DISPATCH_POP;
}

// The returned thread first shows the idle, then waits out the startup delay, then loops: the loop
// is spawned at the bottom and the other two are pushed over it in reverse. A null result tells
// the caller that no attack is running.
bent::DispatchThread* spawnBossTurnToAttackMission(
    AIDispatch* dispatch, const std::vector<mud::PlayerLocationNode*>& spots) {
    if (dispatch == nullptr) return nullptr;
    Critter* c = dispatch->getCritter();
    auto* loop = new BossTurnToAttackMission(spots);
    bent::DispatchThread* thread = dispatch->spawn(loop);
    if (thread == nullptr) return nullptr;
    AIMission* wait = waitTimeThread(key(c, "bossStartupDelay", 5.0f, 0.0f, 3600.0f));
    // These missions go onto the thread directly and not through the dispatch, so each is given
    // its dispatch before the push.
    wait->setDispatch(dispatch);
    thread->push(wait);
    AIMission* idle =
        startAnimThread(critteranim::findOrAdd("idle_3", -1, 0), true, false, 1.0f, -1.0f, false);
    idle->setDispatch(dispatch);
    thread->push(idle);
    return thread;
}

// The close-combat loop gets a thread of its own, which the boss mission ends by killing the
// threads newer than its own.
bent::DispatchThread* spawnGorbman(AIDispatch* dispatch) {
    if (dispatch == nullptr) return nullptr;
    return dispatch->spawn(new GorbmanCombatAttackMission(dispatch->getCritter()));
}

}  // namespace game
