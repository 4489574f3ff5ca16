/*
 * Builds swordsmen on top of the henchman control: the two setup functions create the control, arm
 * the critter, push the control and hand it the idle and attack missions to use. The idle missions
 * either guard the control's home or pause between walks on the path. The chase overrides what
 * happens during a swing and after a block, with hit zones on the critter passing hits on to the
 * child. Damage and noise arrive separately through the message handler, which starts hurt or
 * defeat, or raises the critter's alert.
 */
#include "main/enemies/SwordAIControl.h"

#include <cstring>

#include "elem/bent/math/RandomStream.h"
#include "elem/mud/world/SimCollisionResult.h"
#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/CritterAnim.h"
#include "main/critters/HitzoneInterface.h"
#include "main/critters/Species.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/WalkToPointMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/FaceChildrenForAnimMission.h"
#include "main/enemies/HenchmenDamageMission.h"
#include "main/enemies/SwordmenDefeatMission.h"
#include "main/inventions/Invention.h"

namespace game {

namespace {

constexpr const char* kAttacks[3] = {"sword_attack_1", "sword_attack_2", "sword_attack_3"};
constexpr const char* kZoneMarkers[4] = {"m_gun", "m_attach_r1", "m_attach_r2", "m_attach_rtip"};
// Pairs by index with kZoneMarkers: zone 3 sits at m_gun, 9 at m_attach_r1, 10 at m_attach_r2 and
// 11 at m_attach_rtip. Both arrays have to keep the same order and length.
constexpr int kZones[4] = {3, 9, 10, 11};

bool isCurrent(const Critter* c, const char* anim) {
    return c != nullptr && c->animId == swordAnim(anim);
}

// Gives the critter its weapon, held at the weapon node; none for no name.
void arm(Critter* c, const char* weapon) {
    if (weapon == nullptr || weapon[0] == '\0') return;
    c->activateInvention(weapon);
    // The critter may hold no invention even after the call above, so the node is set only on one
    // that is there.
    if (Invention* held = c->getInvention()) held->setAttachNode(SwordAIControl::kWeaponNode);
}

}  // namespace

SwordAIControl::SwordAIControl(mud::AIPath* path, Critter* critter, const char* weapon)
    : HenchmenControl(path, critter) {
    weaponName = weapon != nullptr ? weapon : "";
    if (critter != nullptr) home = critter->position;
}

bent::DispatchResult SwordAIControl::update() { return HenchmenControl::update(); }

bool SwordAIControl::handleException(const char* name) {
    // The base class reacts first, so START is the last word on state for "hurt". Its return value
    // is dropped.
    HenchmenControl::handleException(name);
    if (name != nullptr && std::strcmp(name, "hurt") == 0) state = START;
    return true;
}

bent::DispatchResult SwordmenIdleMission::update() {
    // The cast is unchecked: this mission may only be given a SwordAIControl, as setupSwordManIdle
    // does, because home exists in no plain HenchmenControl.
    auto* c = static_cast<SwordAIControl*>(control.get());
    Critter* k = getCritter();
    if (c == nullptr || k == nullptr) return bent::DISPATCH_POP;
    // Compares squares: 2 units from home gives 4 and sends him back, 1.5 gives 2.25 and he stays.
    // The walk runs first, and the next update finds him home and goes on to the idle.
    if ((k->position - c->home).lengthSquared() > kHomeRadiusSquared) {
        playSwordAnim(k, "sword_walk", AIBase::kOnceAnim);
        walkToPointMission(dispatch, c->home, c->walkSpeed, 0.4f, 0.0f, false, false, -1.0f);
        return bent::DISPATCH_RUN;
    }
    // Any animation of the idle group will do, so the idle is not restarted each frame.
    if (!AIBase::isGroupedAnim(k->animId, ANIMGROUP_IDLE))
        k->setAnim(critteranim::findOrAdd("sword_idle", -1, ANIMGROUP_IDLE), AIBase::kLoopAnim, 0);
    dispatch->sit(k->orientation);
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult SwordmenPatrolIdleMission::update() {
    HenchmenControl* c = control.get();
    Critter* k = getCritter();
    if (c == nullptr || k == nullptr) return bent::DISPATCH_POP;
    const bool current = isCurrent(k, "sword_idle_1");
    // animFinished counts only while this idle is the current animation; otherwise the end of an
    // earlier one, such as the walk, would use up a cycle.
    const bool finished = current && dispatch->animFinished();
    if (finished) {
        --cyclesLeft;
        c->pickRandomDirection();
        // The constructor sets one cycle, so the first finished idle leads to the walk. Without a
        // valid walk path the idle is played again below.
        if (cyclesLeft == 0 && c->isWalkPathValid()) {
            c->pickRandomDirection();
            c->startWalkMission();
            return bent::DISPATCH_POP;
        }
    }
    if (!current || finished) playSwordAnim(k, "sword_idle_1", AIBase::kOnceAnim);
    dispatch->sit(k->orientation);
    return bent::DISPATCH_YIELD;
}

constexpr int SwordmenChaseMission::kBladeZones[3];

// Widens the distance set by the base class instead of replacing it, so changes to the henchmen's
// reach carry over.
SwordmenChaseMission::SwordmenChaseMission(Critter* critter) : SmartHenchmenAttackMission(critter) {
    attackDistance += kExtraReach;
    runAnim = swordAnim("sword_run");
}

// Runs once per update during a swing: starts an attack if none is playing, goes back to PURSUIT
// when it has played out, and turns to GLOAT when a hit zone reports a hit. The end of the
// animation is tested before the probe, so a finished swing can no longer hit.
bent::DispatchResult SwordmenChaseMission::handleSwing() {
    Critter* c = getCritter();
    if (c == nullptr) return bent::DISPATCH_POP;
    if (c->hitzones == nullptr) {
        // The pointer is not stored here although c->hitzones is used below, so the interface has
        // to attach itself to the critter when constructed. Later swings find it there and skip
        // this.
        auto* zones = new HitzoneInterface(c, swordmanHitzoneFunc);
        for (int i = 0; i < 4; ++i) zones->zoneNames[kZones[i]] = kZoneMarkers[i];
    }
    if (!isCurrent(c, kAttacks[0]) && !isCurrent(c, kAttacks[1]) && !isCurrent(c, kAttacks[2])) {
        // Cleared at the start of a swing, so that hits recorded in the previous one do not count
        // against the new one.
        c->hitzones->clearHistory(-1);
        playSwordAnim(c, kAttacks[bent::irand(0, 3)], AIBase::kOnceAnim);
    } else if (dispatch->animFinished()) {
        attackState = PURSUIT;
        return -1;
    }
    if (c->hitzones->probeHitzone(-1, false)) {
        attackState = GLOAT;
        return -1;
    }
    return bent::DISPATCH_YIELD;
}

bent::DispatchResult SwordmenChaseMission::handleBlocked() {
    faceChildrenForAnimMission(dispatch, kGloatAnim, AIBase::kOnceAnim, -1.0f, 0.25f);
    // Makes the chase take up the pursuit again once the gloat pushed above has ended.
    attackState = PURSUIT;
    return bent::DISPATCH_RUN;
}

// Passes a hit on only if the thing struck is the active child, the child is not invulnerable at
// the moment, and the zone is the hand or one of 9 to 11. The last argument of the message points
// from the swordsman to the child.
void swordmanHitzoneFunc(Critter* swordsman, int zone, mud::SimCollisionResult& hit) {
    Critter* child = getActiveChild();
    if (swordsman == nullptr || child == nullptr || hit.thing == nullptr ||
        hit.thing->isCritter() != child || child->tempInvulnerable != 0)
        return;
    if (zone != SwordmenChaseMission::kHandZone && (zone < 9 || zone > 11)) return;
    child->onMessage(TandrelDamageMessage(swordsman, child->position, 1, -1, 4,
                                          child->position - swordsman->position));
}

void setupSwordManPatrol(AIDispatch* dispatch, const char* args) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr || args == nullptr) return;
    bent::FString<AIDispatch::kSegmentSize> pathName;
    // Splits at the first blank: "p1 sword" gives n = 2, path "p1" and weapon "sword". Further
    // blanks stay in the weapon's name. With no blank the whole string is the path and the
    // swordsman goes unarmed.
    const char* blank = std::strchr(args, ' ');
    const char* weapon = "";
    if (blank != nullptr) {
        char buf[AIDispatch::kSegmentSize];
        // A name too long for the buffer is cut to one less than its size, which leaves room for
        // the terminating zero.
        const size_t n = size_t(blank - args) < sizeof buf ? size_t(blank - args) : sizeof buf - 1;
        std::memcpy(buf, args, n);
        buf[n] = '\0';
        pathName = buf;
        weapon = blank + 1;
    } else {
        pathName = args;
    }
    mud::AIPath* path = validateAndFindPath(pathName.c_str(), nullptr, nullptr);
    // Returns before anything is created or armed, so an unknown path leaves the critter as it
    // was.
    if (path == nullptr) return;
    auto* control = new SwordAIControl(path, c, weapon);
    control->walkAnim = swordAnim("sword_walk");
    arm(c, control->weaponName.c_str());
    dispatch->push(control);
    control->setAttackMission(spawnSwordAttackMission);
    control->setIdleMission(swordmenPatrolIdleMission);
    c->enableNavigation(1);
}

// The whole argument is the weapon's name here, and an empty one gives an unarmed guard. There is
// no path, so the control works from home, taken from the critter's position now.
void setupSwordManIdle(AIDispatch* dispatch, const char* args) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr || args == nullptr) return;
    auto* control = new SwordAIControl(nullptr, c, "");
    control->walkAnim = swordAnim("sword_walk");
    arm(c, args);
    dispatch->push(control);
    control->setAttackMission(spawnSwordAttackMission);
    control->setIdleMission(swordmenIdleMission);
    c->enableNavigation(1);
}

void swordmenIdleMission(AIDispatch* dispatch, HenchmenControl* control) {
    if (dispatch != nullptr) dispatch->push(new SwordmenIdleMission(control));
}

void swordmenPatrolIdleMission(AIDispatch* dispatch, HenchmenControl* control) {
    if (dispatch != nullptr) dispatch->push(new SwordmenPatrolIdleMission(control));
}

void spawnSwordAttackMission(AIDispatch* dispatch) {
    if (dispatch != nullptr && dispatch->getCritter() != nullptr)
        dispatch->push(new SwordmenChaseMission(dispatch->getCritter()));
}

void swordmenMessageHandler(AIDispatch* dispatch, const mud::Message& message) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    if (message.type == TandrelDamageMessage::kType) {
        const auto& d = message.as<TandrelDamageMessage>();
        // One blow can be reported several times; ids 7, 7, 8 count as two hits. An id of -1 marks
        // a hit that is never treated as a repeat.
        if (d.hitId != -1 && d.hitId == c->lastHitId) return;
        c->lastHitId = d.hitId;
        // A swordsman at 0 hit points takes no more damage, so later hits do not start the defeat
        // again.
        if (c->hitPoints == 0 || d.amount <= 0) return;
        c->decreaseHealth(d.amount);
        if (c->hitPoints <= 0)
            swordmenDefeatMission(dispatch);
        else
            swordmenHurtMission(dispatch);
        return;
    }
    if (message.type == kNoiseMessageType && c->alert == 0 && c->species != nullptr) {
        const float h = c->species->hearingDistance;
        const Critter* child = getActiveChild();
        // The distance measured is to the child, not to the source of the noise. With a
        // hearingDistance of 10 a child 9 away raises the alert (81 < 100), one exactly 10 away
        // does not.
        if (h != 0.0f && child != nullptr &&
            (child->position - c->position).lengthSquared() < h * h)
            c->alert = 1;
    }
}

}  // namespace game
