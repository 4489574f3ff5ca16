/*
 * Runs the stagehands: sets up their patrol control, makes the flashlight carrier look about and
 * turn at the ends of its beat, and answers damage and light alarm messages. The setup functions
 * push a control, and HenchmenControl's state machine then drives the idle and attack missions
 * plugged into it. The message handler works beside that control and pushes the caught mission on
 * an alarm. Caught missions share one list of critter ids, filled and emptied by their own
 * lifetime, which the handler asks before it starts another.
 */
#include "main/enemies/FlashlightStagehandControl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "main/critters/AIDispatch.h"
#include "main/critters/Critter.h"
#include "main/critters/TandrelDamageMessage.h"
#include "main/critters/missions/StartAnimMission.h"
#include "main/enemies/EnemyKit.h"
#include "main/enemies/FaceChildrenForAnimMission.h"
#include "main/enemies/HenchmenAttackMission.h"
#include "main/enemies/HenchmenDamageMission.h"
#include "main/inventions/Invention.h"
#include "main/player/PlayerDispatch.h"

namespace game {

namespace {

constexpr float kBlend = 0.25f;
constexpr float kCaughtRate = 0.25f;

// The critters a caught mission runs on, by id.
std::vector<uint32_t>& caughtCritters() {
    static std::vector<uint32_t> ids;
    return ids;
}

}  // namespace

bent::DispatchResult FlashlightStagehandControl::update() {
    // HenchmenControl::handleException sets the counter back to 0 on "hurt", so the next update
    // after that activates the flashlight again.
    if (setupCounter == 0) {
        if (Critter* c = getCritter()) c->activateInvention(kFlashlight);
        ++setupCounter;
    }
    return HenchmenControl::update();
}

bent::DispatchResult FlashlightPatrolIdleMission::update() {
    HenchmenControl* c = control.get();
    if (c == nullptr || getCritter() == nullptr) return bent::DISPATCH_POP;
    if (!c->isWalkPathValid()) {
        animDeltaXYZMission(dispatch, kStandAnim, AIBase::kLoopAnim, true, kBlend, 1.0f);
        return bent::DISPATCH_RUN;
    }
    if (step == 0) {
        animDeltaXYZMission(dispatch, kLookAnim, AIBase::kOnceAnim, true, kBlend, 1.0f);
        step = 1;
        return bent::DISPATCH_RUN;
    }
    c->flipDirection();
    // The walk is pushed before the turn, so the turn lies on top and plays first; the walk
    // follows in the new direction.
    c->startWalkMission();
    animDeltaXYZMission(dispatch, kTurnAnim, AIBase::kOnceAnim, true, kBlend, 1.0f);
    return bent::DISPATCH_POP;
}

FlashlightSeesPlayerMission::FlashlightSeesPlayerMission(Critter* c)
    : critterId(c != nullptr ? c->uniqueId : 0) {
    // Registered at construction, not at the first update, so a second alarm arriving before this
    // mission has run already finds the critter caught.
    caughtCritters().push_back(critterId);
}

FlashlightSeesPlayerMission::~FlashlightSeesPlayerMission() {
    auto& ids = caughtCritters();
    auto it = std::find(ids.begin(), ids.end(), critterId);
    if (it != ids.end()) ids.erase(it);
}

bool FlashlightSeesPlayerMission::isCaught(const Critter* c) {
    const auto& ids = caughtCritters();
    return c != nullptr && std::find(ids.begin(), ids.end(), c->uniqueId) != ids.end();
}

bent::DispatchResult FlashlightSeesPlayerMission::update() {
    // The mission does not pop itself: after the first update it just yields, and the id stays
    // listed until the mission is destroyed.
    if (step != 0) return bent::DISPATCH_YIELD;
    step = 1;
    faceChildrenForAnimMission(dispatch, kCaughtAnim, AIBase::kLoopAnim, -1.0f, kCaughtRate);
    return bent::DISPATCH_SPLIT;
}

void setupStageHand(AIDispatch* dispatch, const char* args) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr || args == nullptr || args[0] == '\0') return;
    mud::AIPath* path = validateAndFindPath(args, nullptr, nullptr);
    if (path == nullptr) return;
    auto* control = new HenchmenControl(path, c);
    dispatch->push(control);
    control->setAttackMission(henchmenChaseMission);
}

void setupFlashLightStageHand(AIDispatch* dispatch, const char* args) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    // A missing path does not stop the setup: the control then has 0 points and starts the idle
    // mission, which loops the standing animation.
    mud::AIPath* path =
        args != nullptr && args[0] != '\0' ? validateAndFindPath(args, nullptr, nullptr) : nullptr;
    auto* control = new FlashlightStagehandControl(path, c);
    dispatch->push(control);
    control->setIdleMission(flashlightPatrolIdleMission);
    control->setAttackMission(henchmenChaseMission);
    c->hitPoints = 1;
    // Raises the maximum only when it is below 1: 0 becomes 1, while 5 stays 5.
    c->maxHitPoints = std::max(c->maxHitPoints, 1);
}

void flashlightPatrolIdleMission(AIDispatch* dispatch, HenchmenControl* control) {
    if (dispatch != nullptr) dispatch->push(new FlashlightPatrolIdleMission(control));
}

void flashlightSeesPlayerMission(AIDispatch* dispatch) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c != nullptr) dispatch->push(new FlashlightSeesPlayerMission(c));
}

void stagehandMessageHandler(AIDispatch* dispatch, const mud::Message& message) {
    Critter* c = dispatch != nullptr ? dispatch->getCritter() : nullptr;
    if (c == nullptr) return;
    // An empty hand is handled like a flashlight; only another invention goes to the common
    // henchmen handler.
    const Invention* held = c->getInvention();
    if (held != nullptr &&
        std::strcmp(held->getName(), FlashlightStagehandControl::kFlashlight) != 0) {
        henchmenMessageHandler(dispatch, message);
        return;
    }
    if (message.type == TandrelDamageMessage::kType) {
        if (c->hitPoints == 0) return;
        knockbackHandler(dispatch, message);
        c->deactivateInvention();
    } else if (message.type == LightFieldAlarmMessage::kType) {
        if (!FlashlightSeesPlayerMission::isCaught(c)) flashlightSeesPlayerMission(dispatch);
    }
}

}  // namespace game
